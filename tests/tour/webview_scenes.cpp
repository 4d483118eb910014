#include <QTextBrowser>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "app/core/logging/app_log.h"
#include "app/features/web_panels/screens/webview_view.h"
#include "scenes.h"
#include "tests/support/fake_panel_world.h"
#include "tests/support/recorded_log.h"

namespace tour {
namespace {

// What the panels' browsers show, by browser id; a browser without an entry
// shows an empty page.
std::map<int64_t, QString>& pageTexts() {
    static std::map<int64_t, QString> texts;
    return texts;
}

std::unique_ptr<QWidget> fakePage(int64_t browserId) {
    auto page = std::make_unique<QTextBrowser>();
    page->setFrameShape(QFrame::NoFrame);
    page->document()->setDocumentMargin(16);
    page->setHtml(pageTexts()[browserId]);
    return page;
}

// The panels' world lives to the end of the process: its page widgets must
// not outlive the application object, so it is never destroyed.
test_support::FakePanelWorld& panelWorld() {
    static auto* world = new test_support::FakePanelWorld(fakePage);
    return *world;
}

// The tab view with a logger for its lines while it lives, unless the
// scene before, still on its way out, left one.
class LoggedTabs final : public QWidget {
public:
    explicit LoggedTabs(platform::state::Scope& scope) {
        if (!logging::hasAppLog()) log_.emplace();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new corvala::Webview(scope, this);
        layout->addWidget(view_);
    }
    ~LoggedTabs() override { delete view_; }

private:
    std::optional<test_support::RecordedLog> log_;
    corvala::Webview* view_;
};

}  // namespace

std::vector<platform::state::Override> webviewPanels() { return panelWorld().overrides(); }

QWidget* webviewTabs(ScreenFixture& fixture) {
    using corvala::WebviewUrlType;
    auto& scope = fixture.scope();
    auto& world = panelWorld();
    const auto open = [&](WebviewUrlType type, std::optional<std::string> url) {
        return scope.notifier(corvala::webviewIdsProvider(type))->addWebview(std::move(url));
    };
    const auto browserOf = [&](const corvala::WebviewId& id) {
        return scope.notifier(corvala::webviewStateProvider(id))->state().controller->browserId();
    };
    const auto account = open(WebviewUrlType::account, std::nullopt);
    world.makeReady(scope, account);
    pageTexts()[browserOf(account)] = QStringLiteral("<h2>Orvanta Nimbo</h2><p><b>Irina Volkova</b>, 101@example.test</p>");
    const auto card = open(WebviewUrlType::invite, "https://crm.example/clients/4711");
    world.makeReady(scope, card);
    world.send(scope, card, {{"type", "titleChanged"}, {"value", "Client 4711 - Maria Sokolova"}});
    world.send(scope, card, {{"type", "loadingState"}, {"value", 0}});
    pageTexts()[browserOf(card)] = QStringLiteral(
        "<h2>Maria Sokolova</h2><p>Client 4711, +7 495 123-45-67</p><p>Last order: 12 March, delivered</p>");
    open(WebviewUrlType::invite, "https://crm.example/orders/new");
    scope.set(test_support::testCurrentWebview, card);
    return new LoggedTabs(scope);
}

}  // namespace tour
