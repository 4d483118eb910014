/*
 * Limits where the page's redirects may lead and swallows its scripts' console output.
 */
#include "webpane/host/browser_page.h"

#include <utility>

namespace webpane::host {

BrowserPage::BrowserPage(QWebEngineProfile& profile, RedirectPolicy mayRedirectTo)
    : QWebEnginePage(&profile), mayRedirectTo_(std::move(mayRedirectTo)) {}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Only a main-frame redirect is put to the policy; typed loads, clicked links and redirects
    // inside frames pass.
    return type != NavigationTypeRedirect || !isMainFrame || mayRedirectTo_(url);
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {}

}  // namespace webpane::host
