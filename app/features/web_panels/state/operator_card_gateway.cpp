/*
 * Builds the two texts the operator card needs to sign in: a page whose form submits itself on
 * load, and a script that reports when the card has appeared. Both are plain string assembly
 * without state.
 */
#include "app/features/web_panels/state/operator_card_gateway.h"

#include <QString>

#include "app/core/utils/addresses.h"

namespace corvala {
namespace {

// Double quotes are escaped too, so a value cannot end the double-quoted attribute it stands in:
// a"b becomes a&quot;b.
std::string attribute(const std::string& value) { return QString::fromStdString(value).toHtmlEscaped().toStdString(); }

// Only the value is escaped; the name goes in as it is and must be a plain literal.
std::string hiddenInput(const std::string& name, const std::string& value) {
    return "<input type=\"hidden\" id=\"" + name + "\" name=\"" + name + "\" value=\"" + attribute(value) + "\">\n";
}

}  // namespace

std::string cardGatewayPage(const std::string& action, const CardLogin& login) {
    // A missing password counts as an empty one, so user ann then gives the digest of
    // "ann:CallManager:".
    const std::string digest =
        utils::generateMd5(QString::fromStdString(login.userName + ":CallManager:" + login.password.value_or("")))
            .toStdString();
    return "<!DOCTYPE html>\n"
           "<html lang=\"en-US\">\n"
           "<head>\n"
           "<meta charset=\"UTF-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<script>window.addEventListener('load', () => document.getElementById('s112').submit());</script>\n"
           "</head>\n"
           "<body>\n"
           "<form id=\"s112\" method=\"post\" action=\"" +
           attribute(action) + "\">\n" + hiddenInput("UserLogin", login.userName) + hiddenInput("password", digest) +
           hiddenInput("UserDomain", login.domainName) +
           "</form>\n"
           "</body>\n"
           "</html>\n";
}

std::string cardReadinessScript() {
    // The panel is looked for first because an observer sees later changes only and would miss one
    // already there. Disconnecting before ready() keeps further page changes from posting again.
    return "(() => {\n"
           "  const ready = () => window.postToCorvala(JSON.stringify({internalEvent: 'ready'}));\n"
           "  if (document.querySelector('.hero-panel')) { ready(); return; }\n"
           "  const observer = new MutationObserver(() => {\n"
           "    if (!document.querySelector('.hero-panel')) return;\n"
           "    observer.disconnect();\n"
           "    ready();\n"
           "  });\n"
           "  observer.observe(document.body, {childList: true, subtree: true});\n"
           "})();\n";
}

}  // namespace corvala
