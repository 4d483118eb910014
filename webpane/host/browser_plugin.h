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
// "webpane" (createBrowser, shutdown) and one channel per browser, all
// browsers in one off-the-record profile, so nothing reaches the disk.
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
    QWebEngineProfile& profile();

    platform::plugins::Messenger& messenger_;
    DebugLog debugLog_;
    const CertificateTrust trust_;
    std::unique_ptr<QWebEngineProfile> profile_;
    std::map<int64_t, std::unique_ptr<Browser>> browsers_;
    int64_t lastBrowserId_ = 0;
};

}  // namespace webpane::host
