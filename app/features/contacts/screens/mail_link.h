#pragma once

#include <QString>
#include <QUrl>
#include <memory>

#include "platform/state/declare.h"
#include "platform/state/scope.h"

namespace corvala {

// The desktop's handler of links (the mail application for "mailto").
// GUI thread; answers false when nothing could open the link.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

std::shared_ptr<UrlLauncher> desktopUrlLauncher();

inline const auto urlLauncherProvider = platform::state::derived(
    [](platform::state::Ref&) { return desktopUrlLauncher(); }, {.name = "urlLauncherProvider"});

// A mail to the address with only a subject: the address is the link's
// path, so a "?" or "&" in it cannot add headers or a body.
QUrl mailtoUrl(const QString& address, const QString& subject);

// Opens a mail to the address with the subject "No subject"; a launcher that
// fails is logged and nothing is shown.
void openMailTo(platform::state::Scope& scope, const QString& address);

}  // namespace corvala
