// The browser view over a fake browser plugin: what it tells the browser
// while it lives, and that the page's widget, which is the plugin's, outlives it.

#include "webpane/webview/cef_webview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui_thread.h"
#include "platform/plugins/texture_registry.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_browser_plugin.h"
#include "tests/support/task_outcome.h"
#include "webpane/webview.h"
#include "webpane/webview/browser_views.h"
#include "webpane/webview/cef_webview_core.h"

using webpane::Json;

namespace {

// The plugin's widget of browser 1.
class OnePage final : public webpane::BrowserViews {
public:
    // The widget stays owned by this object; the caller gets a plain pointer, or null for an id
    // other than 1.
    QWidget* browserView(int64_t browserId) const override { return browserId == 1 ? page.get() : nullptr; }

    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
};

// Joins a real controller to a fake plugin through the plugin host. The constructor returns once
// the browser has its id, but the browser is not ready until a test calls makeReady, so what
// happens before readiness can be checked too.
class CefWebviewTest : public testing::Test {
protected:
    CefWebviewTest() {
        controller.setConsole([](std::string_view) {});
        creating = test_support::start(controller.initialize(false, "https://pbx.example/lk"));
        EXPECT_TRUE(test_support::waitUntil([&] { return controller.browserId() == 1; }));
    }

    void makeReady() {
        plugin.sendEvent(1, Json::object({{"type", "browserState"}, {"value", 1}}));
        // A failed ASSERT leaves only this helper, and the test body goes on.
        ASSERT_TRUE(test_support::waitUntil([&] { return controller.isReady(); }));
    }

    // Shows a window whose content is the view, at 300 x 200.
    webpane::CefWebview& mount() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new webpane::CefWebview(controller, pages);
        layout->addWidget(view);
        window.resize(300, 200);
        window.show();
        // A widget can hold keyboard focus only in an active window, and the test later checks the
        // page's focus.
        EXPECT_TRUE(test_support::waitUntil([&] { return window.isActiveWindow(); }));
        return *view;
    }

    // The calls to the browser since the last look, as "method argument".
    std::vector<std::string> callsSinceLastLook() {
        std::vector<std::string> calls;
        const auto& all = plugin.calls();
        for (; seen < all.size(); ++seen) {
            // A call on another channel is left out of the result but still counts as seen.
            if (all[seen].channel != "webpane/1") continue;
            calls.push_back(all[seen].method + " " + all[seen].arguments.dump());
        }
        return calls;
    }

    // Waits until a call has gone out, then gives every call since the last look.
    std::vector<std::string> callsUntil(const std::string& last) {
        // The outcome of the wait is ignored on purpose of the comparison that follows: after a
        // timeout the caller's EXPECT_EQ shows which calls did arrive.
        test_support::waitUntil([&] {
            const auto& all = plugin.calls();
            return !all.empty() && all.back().method + " " + all.back().arguments.dump() == last;
        });
        return callsSinceLastLook();
    }

    platform::plugins::TextureRegistry textures;
    platform::plugins::PluginHost host{textures, platform::postToGuiThread};
    test_support::FakeBrowserPlugin& plugin = test_support::FakeBrowserPlugin::registerWith(host);
    webpane::CefWebviewController controller{host};
    std::shared_ptr<test_support::Running> creating;
    OnePage pages;
    // Declared after the controller and the pages, so it is destroyed before them, and a view
    // still inside it never outlives what it refers to.
    QWidget window;
    std::size_t seen = 0;
};

TEST_F(CefWebviewTest, TheViewShowsItsBrowserReportsItsLayoutOnceReadyFollowsTheMouseAndHandsThePageBack) {
    webpane::CefWebview& view = mount();
    QEvent leave(QEvent::Leave);
    // Before the browser is ready, a leave event must send nothing, and the view must hold no page
    // yet.
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(view.core().page(), nullptr);
    EXPECT_EQ(callsSinceLastLook(), std::vector<std::string>{});

    makeReady();
    EXPECT_EQ(pages.page->parentWidget(), &view.core());
    EXPECT_TRUE(pages.page->isVisible());
    // The size is the window's 300 x 200, since the layout has no margins, and the offset is
    // therefore zero.
    EXPECT_EQ(callsUntil("setOffset [0,0]"), (std::vector<std::string>{"petTexture null", "setSize [300,200]", "setOffset [0,0]"}));

    const QPointF inside(10, 10);
    // The mouse enters twice without leaving, yet one setFocus and one setCurrent are expected: a
    // repeated entry sends nothing more.
    for (int entry = 0; entry < 2; ++entry) {
        QEnterEvent enter(inside, inside, view.mapToGlobal(inside));
        QCoreApplication::sendEvent(&view, &enter);
    }
    EXPECT_EQ(callsUntil("setCurrent true"), (std::vector<std::string>{"setFocus true", "setCurrent true"}));
    EXPECT_TRUE(pages.page->hasFocus());
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(callsUntil("setCurrent false"), (std::vector<std::string>{"setFocus false", "setCurrent false"}));

    delete &view;
    // Deleting the view hides the browser and gives up focus and current state again, although the
    // leave event has already done the latter two.
    EXPECT_EQ(callsUntil("setCurrent false"),
              (std::vector<std::string>{"setHidden true", "setFocus false", "setCurrent false"}));
    // Without a parent, the page belongs to its unique_ptr alone. Had it stayed a child of the
    // view, deleting the view would have destroyed it and left that pointer dangling.
    EXPECT_EQ(pages.page->parentWidget(), nullptr);
}

}  // namespace
