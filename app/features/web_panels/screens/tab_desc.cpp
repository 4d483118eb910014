/*
 * Picks a tab's title by the panel's kind; just the invite kind leaves the switch and uses the
 * page's title, where an empty but present title is shown as it is.
 */
#include "app/features/web_panels/screens/tab_desc.h"

namespace corvala {

QString getTabDesc(const l10n::CorvalaLocalizations& texts, const WebviewId& id,
                   const std::optional<std::string>& pageTitle) {
    switch (id.type) {
        case WebviewUrlType::operatorCard:
            return texts.webView112CardTab();
        case WebviewUrlType::account:
            return texts.webViewPersonalAccountTab();
        case WebviewUrlType::invite:
            break;
    }
    return pageTitle ? QString::fromStdString(*pageTitle) : texts.loading();
}

}  // namespace corvala
