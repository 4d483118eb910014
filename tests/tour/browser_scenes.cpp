/*
 * Puts the real CefWebview on screen over a fake browser plugin, with a QTextBrowser standing
 * where the browser's content would be. The scene's constructor takes the controller through
 * creation and readiness, running the event loop between stages, before it builds the view. The
 * scene is also the view's BrowserViews, so the view gets the fake page from it. Showing the scene
 * moves the pointer and sends the plugin event for the context menu.
 */
#include <QCursor>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>
#include <memory>

#include "platform/gui_thread.h"
#include "platform/plugins/plugin_host.h"
#include "platform/plugins/texture_registry.h"
#include "scenes.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_browser_plugin.h"
#include "webpane/webview.h"
#include "webpane/webview/browser_views.h"
#include "webpane/webview/cef_webview.h"

namespace tour {
namespace {

// What a browser shows: a stand-in for the PBX's account page, with a line
// selected.
std::unique_ptr<QTextBrowser> fakePage() {
    auto page = std::make_unique<QTextBrowser>();
    page->setFrameShape(QFrame::NoFrame);
    page->document()->setDocumentMargin(16);
    page->setHtml(QStringLiteral(
        "<h2>Orvanta Nimbo</h2>"
        "<p><b>Irina Volkova</b>, 101@example.test</p>"
        "<p>Queue &laquo;Support&raquo;: 3 waiting, longest 01:42</p>"
        "<p>Campaign &laquo;Renewals&raquo;: 58 of 120 clients called</p>"
        "<p>Next client: +7 495 123-45-67</p>"));
    QTextCursor selection = page->textCursor();
    selection.movePosition(QTextCursor::Start);
    // With each paragraph on one line, three steps down from the heading land on the "Campaign"
    // paragraph; keeping the anchor there while moving to the block's end selects it.
    selection.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 3);
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    page->setTextCursor(selection);
    return page;
}

// A browser view over the fake browser plugin, whose one browser shows the
// fake page; once on the screen the browser asks for its context menu.
class BrowserScene final : public QWidget, private webpane::BrowserViews {
public:
    BrowserScene() {
        controller_.setConsole([](std::string_view) {});
        auto creating = controller_.initialize(false, "https://pbx.example/lk");
        // The events below are addressed by browser id, so nothing can be sent until the
        // controller has a nonzero one.
        test_support::waitUntil([&] { return controller_.browserId() != 0; });
        plugin_.sendEvent(controller_.browserId(), webpane::Json::object({{"type", "browserState"}, {"value", 1}}));
        test_support::waitUntil([&] { return controller_.isReady(); });
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new webpane::CefWebview(controller_, *this);
        layout->addWidget(view_);
    }
    // The view was given controller_ and this scene by reference. Left to ~QWidget it would be
    // deleted only after the members are gone, so it goes first.
    ~BrowserScene() override { delete view_; }

    QWidget* browserView(int64_t) const override { return page_.get(); }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // The menu event carries no position, so the pointer is put over the page before it is
        // sent.
        QCursor::setPos(view_->mapToGlobal(QPoint(200, 186)));
        plugin_.sendEvent(controller_.browserId(), webpane::Json::object({{"type", "showContextMenu"}}));
    }

private:
    // Declaration order matters: the host is built from the textures, and the plugin and
    // controller from the host. Destruction runs the other way round.
    platform::plugins::TextureRegistry textures_;
    platform::plugins::PluginHost host_{textures_, platform::postToGuiThread};
    test_support::FakeBrowserPlugin& plugin_ = test_support::FakeBrowserPlugin::registerWith(host_);
    webpane::CefWebviewController controller_{host_};
    std::unique_ptr<QTextBrowser> page_ = fakePage();
    webpane::CefWebview* view_ = nullptr;
};

}  // namespace

QWidget* browserView(ScreenFixture&) {
    return new BrowserScene;
}

}  // namespace tour
