/*
 * Frames a settings page with a title bar and, when no child page is given, fills the rest with a
 * menu of clickable rows. Menu clicks either navigate through go() or start a dialog or account
 * action; the back arrow has its own path, goBack(), which may reset shared contact filters first.
 * The path is fixed at construction and decides both the title and that reset. Texts are kept as
 * pointers to localization methods and called again on each language change, so the widgets are
 * built once and only their text is replaced.
 */
#include "app/features/settings/screens/settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/features/contacts/state/search_query.h"
#include "app/features/settings/screens/account_actions.h"
#include "app/ui/styles/plain_text.h"
#include "platform/router/navigation.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "platform/state/bind.h"

namespace corvala::settings_pages {
namespace {

using Texts = l10n::CorvalaLocalizations;
using TextOf = QString (Texts::*)() const;

// Returns the method that yields the title, not the title itself, so the caller can ask the
// current localization again later. A path outside the list gets the application name; that
// includes the bare menu's path, whatever it is, as long as it is none of these five.
TextOf titleOf(const std::string& path) {
    if (path == "/settings/common") return &Texts::sideMenuCommon;
    if (path == "/settings/audio") return &Texts::sideMenuAudioVideo;
    if (path == "/settings/codecs") return &Texts::sideMenuCodecs;
    if (path == "/settings/notifications") return &Texts::sideMenuSubs;
    if (path == "/settings/about") return &Texts::sideMenuAbout;
    return &Texts::appName;
}

constexpr int entryHeight = 44;
constexpr int iconSize = 16;

// One entry of the side menu: the whole row takes the click.
class SideMenuEntry : public QWidget {
public:
    SideMenuEntry(const icons::SvgGenImage& icon, std::function<void()> action) : action_(std::move(action)) {
        setFixedHeight(entryHeight);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent() reads
        // underMouse() and would otherwise keep a stale background.
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 0, 20, 0);
        row->setSpacing(14);
        auto* picture = styles::plainLabel();
        // Drawn once, for the pixel ratio the widget reports during construction.
        picture->setPixmap(icon.pixmap({.color = styles::DesignStorage::colors().darkSlate(), .height = iconSize},
                                       devicePixelRatioF()));
        label_ = styles::plainLabel();
        label_->setFont(styles::DesignStorage::textStyles().regular14());
        row->addWidget(picture);
        row->addWidget(label_, 1);
    }
    QLabel& label() { return *label_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The action runs on release, and the rect test lets the user call a click off by moving
        // out of the row before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) action_();
    }
    void paintEvent(QPaintEvent*) override {
        if (underMouse()) QPainter(this).fillRect(rect(), styles::DesignStorage::colors().nearWhite());
    }

private:
    std::function<void()> action_;
    QLabel* label_;
};

}  // namespace

SettingsScreen::SettingsScreen(platform::state::Scope& scope, std::string path, QWidget* child, QWidget* parent)
    : QWidget(parent), scope_(scope), path_(std::move(path)) {
    setObjectName(QStringLiteral("SettingsScreen"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());
    // The title bar has a fixed height, so the stretch of 1 gives all remaining height to the
    // child or the menu. sideMenu_ stays null when there is a child.
    if (child) {
        column->addWidget(child, 1);
    } else {
        sideMenu_ = buildSideMenu();
        column->addWidget(sideMenu_, 1);
    }
    // Only a change to true navigates: when the ringing stops, nothing brings the user back to
    // this page.
    platform::state::listen(this, scope, isOneIncoming, [this](const bool& ringing) {
        if (ringing) go("/");
    });
    platform::state::listen(this, scope, authorizationDataProvider,
                            [this](const std::shared_ptr<AuthorizationData>& session) {
                                if (!session) go("/login");
                            });
}

QWidget* SettingsScreen::buildTitleBar() {
    auto* bar = new QWidget;
    bar->setFixedHeight(titleBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 20, 0);
    row->setSpacing(8);
    back_ = new QToolButton;
    back_->setObjectName(QStringLiteral("settingsBack"));
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setIcon(icons::IconStorage::x16().arrow_left().icon({.color = styles::DesignStorage::colors().nearBlack()}));
    back_->setIconSize(QSize(iconSize, iconSize));
    back_->setFixedSize(36, 36);
    title_ = styles::plainLabel();
    title_->setFont(styles::DesignStorage::textStyles().medium22());
    row->addWidget(back_);
    row->addWidget(title_, 1);
    connect(back_, &QToolButton::clicked, this, &SettingsScreen::goBack);
    // titleOf() runs once, here, and the lambda keeps its result. This relies on path_ being set
    // in the constructor's initializer list, before buildTitleBar() is called.
    platform::state::watch(this, scope_, [this, title = titleOf(path_)](platform::state::Ref& ref) {
        title_->setText((ref.watch(textsProvider).*title)());
    });
    return bar;
}

QWidget* SettingsScreen::buildSideMenu() {
    const auto& set = icons::IconStorage::x16();
    // Turns null when the screen is destroyed. The account actions get this pointer instead of a
    // bare this, so they can tell whether the screen still exists once they have started.
    const QPointer<QWidget> self(this);
    // Each entry's object name lets tests of the whole program choose it.
    struct Entry {
        const char* name;
        TextOf label;
        icons::SvgGenImage icon;
        std::function<void()> action;
    };
    // The order here is the order on screen. Each label is a method pointer, resolved in the watch
    // below.
    const std::vector<Entry> entries{
        {"menuCommon", &Texts::sideMenuCommon, set.settings(), [this] { go("/settings/common"); }},
        {"menuRereg", &Texts::sideMenuRereg, set.reregister(), [this] { openLoginDialog(auth::LoginPlace::reRegister); }},
        {"menuChangeUser", &Texts::homeChangeCurrentUser, set.main_menu_user_group(),
         [this] { openLoginDialog(auth::LoginPlace::changeUser); }},
        {"menuAudio", &Texts::sideMenuAudioVideo, set.audio(), [this] { go("/settings/audio"); }},
        {"menuCodecs", &Texts::sideMenuCodecs, set.settings(), [this] { go("/settings/codecs"); }},
        {"menuSubscriptions", &Texts::sideMenuSubs, set.notifications(), [this] { go("/settings/notifications"); }},
        {"menuAccount", &Texts::homePersonalAccount, set.main_menu_user(), [this, self] { openPersonalAccount(scope_, self); }},
        {"menuAbout", &Texts::sideMenuAbout, set.message_info(), [this] { go("/settings/about"); }},
        {"menuLogout", &Texts::sideMenuLogout, set.exit(), [this, self] { logOut(scope_, self); }},
        {"menuExit", &Texts::trayExit, set.cross(), [this, self] { exitProgram(scope_, self); }},
    };
    auto* menu = new QWidget;
    menu->setObjectName(QStringLiteral("SettingsSideMenu"));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    // Pairs each label with its text method. The labels belong to rows inside the menu, so the
    // watch that uses these raw pointers is bound to the menu and not to the screen.
    std::vector<std::pair<QLabel*, TextOf>> labels;
    for (const auto& entry : entries) {
        auto* row = new SideMenuEntry(entry.icon, entry.action);
        row->setObjectName(QString::fromLatin1(entry.name));
        column->addWidget(row);
        labels.emplace_back(&row->label(), entry.label);
    }
    // Takes the spare height, so the fixed-height rows stay together at the top.
    column->addStretch(1);
    platform::state::watch(menu, scope_, [labels](platform::state::Ref& ref) {
        const auto& texts = ref.watch(textsProvider);
        for (const auto& [label, text] : labels) label->setText((texts.*text)());
    });
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(menu);
    return scroll;
}

void SettingsScreen::go(const std::string& path) { platform::router::navigateFrom(*this, platform::router::Move::go, path); }

void SettingsScreen::goBack() {
    // Matches the word anywhere in the path: "/settings/notifications" clears the query and the
    // filter, "/settings/audio" goes straight to the move back. The values live in the scope, not
    // in the page, so they would outlast it and still narrow the contacts elsewhere. The reset
    // comes before the navigation, which may end this screen.
    if (path_.find("notifications") != std::string::npos) {
        scope_.set(searchQueryProvider, std::string());
        scope_.set(onlySubscribedBuddiesProvider, false);
    }
    platform::router::navigateFrom(*this, platform::router::Move::back);
}

void SettingsScreen::openLoginDialog(auth::LoginPlace place) {
    // The dialog's callback can come after this screen is gone; the guarded pointer then skips the
    // navigation. The returned handle is kept so that loginDialog() can give access to the dialog.
    const QPointer<SettingsScreen> self(this);
    loginDialog_ = showLoginDialog(scope_, *this, place, [self] {
        if (self) self->go("/");
    });
}

}  // namespace corvala::settings_pages

#include "moc_settings_screen.cpp"
