#pragma once

#include <QWebEnginePage>
#include <functional>

namespace webpane::host {

// A browser's page: it follows a redirect only where the page's policy
// lets it, and keeps the console of its scripts to itself (a page may log
// anything, tokens included).
class BrowserPage final : public QWebEnginePage {
public:
    using RedirectPolicy = std::function<bool(const QUrl& target)>;

    BrowserPage(QWebEngineProfile& profile, RedirectPolicy mayRedirectTo);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    RedirectPolicy mayRedirectTo_;
};

}  // namespace webpane::host
