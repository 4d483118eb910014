#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/plugins/plugin.h"
#include "platform/plugins/plugin_registrar.h"
#include "webpane/host/browser.h"
#include "webpane/host/certificate_trust.h"

class QWebEngineProfile;
class QWidget;

namespace webpane::host {

// The browser plugin over Qt WebEngine. It serves the global channel
// "webpane" (createBrowser, shutdown) and one channel per browser. The PBX's
// pages share one off-the-record profile, so nothing reaches the disk; pages
// of other sites (ownProfile) share another, apart from the PBX's cookies.
// Browser ids start at 1 and are never reused. GUI thread only.
class BrowserPlugin final : public platform::plugins::Plugin {
public:
    BrowserPlugin(platform::plugins::Messenger& messenger, DebugLog debugLog);
    // The browsers go before the profile.
    ~BrowserPlugin() override;

    // The plugin of this process while there is one.
    static BrowserPlugin* current();

    // The view of a browser; null for one that is closed or never was.
    QWidget* view(int64_t browserId) const;

private:
    void createBrowser(const platform::plugins::MethodCall& call, platform::plugins::MethodResult& result);
    void shutdown();
    void close(int64_t browserId);
    // The PBX's pages' profile, or with `outside` the other sites'.
    QWebEngineProfile& profile(bool outside = false);

    platform::plugins::Messenger& messenger_;
    DebugLog debugLog_;
    const CertificateTrust trust_;
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<QWebEngineProfile> outsideProfile_;
    std::map<int64_t, std::unique_ptr<Browser>> browsers_;
    int64_t lastBrowserId_ = 0;
};

}  // namespace webpane::host
