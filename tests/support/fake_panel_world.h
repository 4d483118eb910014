#pragma once

// Web panels over the fake browser plugin, for tests and the screen tour:
// the plugin host, browser views that show a stand-in widget per browser, a
// hub that keeps the current panel in a cell (and records what it was told)
// and the overrides that put them into a scope. The world must outlive the
// scope; end the scope while the host lives.

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "platform/gui_thread.h"
#include "platform/plugins/texture_registry.h"
#include "platform/state/scope.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_browser_plugin.h"

namespace test_support {

inline const auto testCurrentWebview = platform::state::cell(std::optional<corvala::WebviewId>());

class CellHub final : public corvala::WebviewHub {
public:
    explicit CellHub(platform::state::Ref& ref) : ref_(ref) {}
    void updateCurrentWebview(const std::optional<corvala::WebviewId>& webview) override {
        told.push_back(webview);
        ref_.set(testCurrentWebview, webview);
    }

    std::vector<std::optional<corvala::WebviewId>> told;

private:
    platform::state::Ref& ref_;
};

class FakePanelWorld final : public webpane::BrowserViews {
public:
    using PageMaker = std::function<std::unique_ptr<QWidget>(int64_t browserId)>;

    explicit FakePanelWorld(PageMaker pageMaker = [](int64_t) { return std::make_unique<QWidget>(); })
        : pageMaker_(std::move(pageMaker)) {}

    std::vector<platform::state::Override> overrides() {
        return {
            corvala::browserHostProvider.overrideWith([this](platform::state::Ref&) {
                return std::shared_ptr<platform::plugins::PluginHost>(std::shared_ptr<void>(), &host_);
            }),
            corvala::browserViewsProvider.overrideWith([this](platform::state::Ref&) {
                return std::shared_ptr<webpane::BrowserViews>(std::shared_ptr<void>(), this);
            }),
            corvala::webviewHubProvider.overrideWith([this](platform::state::Ref& ref) -> std::shared_ptr<corvala::WebviewHub> {
                hub = std::make_shared<CellHub>(ref);
                return hub;
            }),
            corvala::currentWebviewProvider.overrideWith(
                [](platform::state::Ref& ref) { return ref.watch(testCurrentWebview); }),
        };
    }

    QWidget* browserView(int64_t browserId) const override {
        auto& page = pages_[browserId];
        if (!page) page = pageMaker_(browserId);
        return page.get();
    }

    // Creates the panel's browser (unless made) and has it report ready.
    void makeReady(platform::state::Scope& scope, const corvala::WebviewId& id) {
        const auto browser = scope.notifier(corvala::webviewStateProvider(id))->state().controller;
        corvala::runUnawaited(scope.notifier(corvala::webviewStateProvider(id))->initOrRefresh(), "test panel");
        waitUntil([&] { return browser->browserId() != 0; });
        send(scope, id, {{"type", "browserState"}, {"value", 1}});
        waitUntil([&] { return browser->isReady(); });
    }

    void send(platform::state::Scope& scope, const corvala::WebviewId& id, const platform::plugins::Json& event) {
        plugin.sendEvent(scope.notifier(corvala::webviewStateProvider(id))->state().controller->browserId(), event);
    }

    std::shared_ptr<CellHub> hub;

private:
    platform::plugins::TextureRegistry textures_;
    platform::plugins::PluginHost host_{textures_, platform::postToGuiThread};

public:
    FakeBrowserPlugin& plugin = FakeBrowserPlugin::registerWith(host_);

private:
    PageMaker pageMaker_;
    mutable std::map<int64_t, std::unique_ptr<QWidget>> pages_;
};

}  // namespace test_support
