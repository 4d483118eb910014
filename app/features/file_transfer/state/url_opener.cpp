/*
 * Passes URLs to Qt's desktop services behind the UrlOpener interface and drops the success flag
 * that openUrl returns.
 */
#include "app/features/file_transfer/state/url_opener.h"

#include <QDesktopServices>

namespace corvala {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

}  // namespace

std::shared_ptr<UrlOpener> desktopUrlOpener() { return std::make_shared<DesktopUrlOpener>(); }

}  // namespace corvala
