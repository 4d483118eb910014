#include "app/features/contacts/screens/mail_link.h"

#include <QDesktopServices>
#include <QUrlQuery>

#include "app/core/logging/app_log.h"
#include "app/session/instance/instance_handles.h"

namespace corvala {
namespace {

class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

}  // namespace

std::shared_ptr<UrlLauncher> desktopUrlLauncher() { return std::make_shared<DesktopUrlLauncher>(); }

QUrl mailtoUrl(const QString& address, const QString& subject) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::DecodedMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    return url;
}

void openMailTo(platform::state::Scope& scope, const QString& address) {
    const QUrl url = mailtoUrl(address, scope.read(textsProvider).emailNoSubject());
    if (!scope.read(urlLauncherProvider)->openUrl(url)) {
        logging::appLog().error("Could not launch email " + address.toStdString());
    }
}

}  // namespace corvala
