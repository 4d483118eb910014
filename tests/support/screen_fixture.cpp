/*
 * Builds the surroundings a screen needs in a test and shows the screen in a real, active window.
 * The ScreenFixture constructor prepares the process, opens the boxes, creates Settings over them
 * and the fakes, and puts all of it into a state scope through provider overrides. Content then
 * goes through mount, which checks the width in mountInWindow and leaves the showing to
 * mountSheetInWindow.
 */
#include "tests/support/screen_fixture.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

#include "app/core/models/session_records.h"
#include "app/core/storage/stored_records.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_documents.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/brand_font.h"
#include "app/ui/styles/brand_theme.h"
#include "app/ui/styles/design.h"

namespace test_support {

using namespace corvala;

// The static's initializer runs once per process, and needs the QApplication to exist already. If
// it throws, the static stays unset and the next call tries again.
void prepareProcessForScreens() {
    static const bool prepared = [] {
        if (!styles::registerBrandFont()) throw std::runtime_error("the brand font is missing from the resources");
        icons::IconStorage::setDesign();
        styles::DesignStorage::setDesign();
        styles::applyBrandTheme(*qApp);
        styles::setInstantAnimations(true);
        return true;
    }();
    (void)prepared;
}

QSize childWindowSize(WindowType type) {
    const WindowSize size = newWindowDimensions(type, std::nullopt);
    return {static_cast<int>(size.width), static_cast<int>(size.height)};
}

namespace {

// Up to the main column's width everything passes; above it only the exact widths listed here do.
bool isRealWidth(int width) {
    if (width <= mainColumnWidth) return true;
    for (const int real : {mainWindowWithDetailsSize.width(), detailsPanelSize.width(),
                           childWindowSize(WindowType::chat).width(), childWindowSize(WindowType::fileTransfer).width()}) {
        if (width == real) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<QWidget> mountInWindow(QWidget* content, QSize size) {
    if (!isRealWidth(size.width())) {
        // The content was handed over with the call, so it is deleted on refusal too; the caller
        // must not touch it after the exception.
        delete content;
        throw std::invalid_argument("no window or panel is " + std::to_string(size.width()) +
                                    " px wide: mount at the main column's width or a window's");
    }
    return mountSheetInWindow(content, size);
}

std::unique_ptr<QWidget> mountSheetInWindow(QWidget* content, QSize size) {
    // Moving a widget into another window takes the focus from it.
    QWidget* const focus = content->focusWidget();
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the window the content's parent, so from here the returned pointer owns
    // both.
    layout->addWidget(content);
    // An explicit fixed size outranks the layout's minimum: content that needs more room is
    // squeezed or cut off and does not widen the window.
    window->setFixedSize(size);
    window->show();
    window->activateWindow();
    // Keyboard focus only takes effect in an active window, so the focus is put back after this
    // wait.
    if (!QTest::qWaitForWindowActive(window.get())) throw std::runtime_error("the screen's window was not shown");
    if (focus) focus->setFocus();
    return window;
}

std::shared_ptr<AuthorizationData> ScreenFixture::session(SignedIn who) {
    return std::make_shared<AuthorizationData>(AuthorizationData{
        .userName = "101",
        .userDisplayName = "Irina Volkova",
        .userId = 101,
        .domainName = "example.test",
        .domainId = 1,
        .token = "token",
        .refreshToken = "refresh",
        .isSupervisor = who == SignedIn::supervisor,
        .isOperator = who != SignedIn::user,
    });
}

ScreenFixture::ScreenFixture(SignedIn who, const std::string& lang, std::vector<platform::state::Override> overrides) {
    prepareProcessForScreens();
    store_.openBox("settings");
    store_.openBox("user_subs");
    for (const auto& adapter : appRecordAdapters()) store_.registerAdapter(adapter);
    store_.openBox("auth_data");
    const auto signedIn = session(who);
    // User and domain come from the same session that the scope gets below, so Settings and the
    // screens agree on who is signed in.
    environment_->currentUser = AppUser::fromSession(*signedIn);
    environment_->currentDomain = Domain::fromSession(*signedIn);
    settings_ = std::make_shared<Settings>(Settings::Dependencies{
        .settings = store_.box("settings"),
        .userSubs = store_.box("user_subs"),
        .accountConfig =
            std::make_shared<ConfigDocument>(loadAccountDocument(CORVALA_ASSET_DIR, store_.box("settings"))),
        .engine = engine_,
        .environment = environment_,
        .log = [this](LogLevel level, std::string_view line) {
            // Every level other than error is recorded with the prefix "info: ".
            logLines.push_back((level == LogLevel::error ? "error: " : "info: ") + std::string(line));
        }});
    // The fixture's own overrides go after the caller's in the list.
    overrides.insert(overrides.end(),
                     {
                         authorizationDataProvider.overrideWithValue(signedIn),
                         langProvider.overrideWithValue(lang),
                         settingsProvider.overrideWithValue(settings_),
                         callControlPortProvider.overrideWithValue(std::static_pointer_cast<CallControlPort>(port_)),
                     });
    scope_ = std::make_unique<platform::state::Scope>(std::move(overrides));
}

// Widgets go while the scope, Settings and fakes they may use still exist. As the last member,
// window_ would be destroyed first anyway; the reset keeps that true if members are reordered.
ScreenFixture::~ScreenFixture() { window_.reset(); }

QWidget& ScreenFixture::mount(QWidget* content, QSize size) {
    // A second mount destroys the earlier window and its content, but only once the new one is up;
    // references from the first call are then dangling. If mounting throws, the earlier window
    // stays.
    window_ = mountInWindow(content, size);
    return *window_;
}

}  // namespace test_support
