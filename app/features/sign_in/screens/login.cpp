/*
 * Puts the sign-in form on a window and turns changes of its state into overlays, alerts and
 * navigation. The constructor subscribes to the state, takes its notifier and builds the widgets,
 * while work that needs the real window waits for begin() on a later turn of the event loop. After
 * that, state changes arrive in changed(), which compares the previous state with the next one so
 * that an effect runs on the change itself and not again on unrelated updates.
 */
#include "app/features/sign_in/screens/login.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "app/features/sign_in/screens/login_form.h"
#include "app/features/sign_in/screens/login_text_field.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/instance/package_info.h"
#include "app/ui/components/alert.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/overlays/alert_host.h"
#include "platform/overlays/loading_overlay.h"
#include "platform/router/router.h"
#include "platform/state/bind.h"

namespace corvala::auth {
namespace {

QWidget* makeVersionBadge() {
    using styles::DesignStorage;
    auto* badge = new QWidget;
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(0, 8, 10, 0);
    row->setSpacing(4);
    row->addWidget(new icons::SvgIcon(icons::IconStorage::x16().message_info(),
                                      {.color = DesignStorage::colors().grey(), .width = 12}));
    auto* version = styles::plainLabel(QStringLiteral("v.") + QString::fromStdString(PackageInfo::ofThisBuild().version));
    version->setFont(DesignStorage::textStyles().regular12());
    QPalette palette = version->palette();
    palette.setColor(QPalette::WindowText, DesignStorage::colors().grey());
    version->setPalette(palette);
    row->addWidget(version);
    return badge;
}

}  // namespace

Login::Login(platform::state::Scope& scope, LoginPlace place, std::function<void()> onSuccess, QWidget* parent)
    : QWidget(parent), scope_(scope), key_(LoginKey::next(place)), onSuccess_(std::move(onSuccess)) {
    setObjectName(QStringLiteral("Login"));
    // Listening first makes the state, which then lives as long as this view.
    platform::state::listen(this, scope, loginStateProvider(key_),
                            [this](const LoginState* previous, const LoginState& next) { changed(previous, next); });
    // Uses the key just listened to, so this is the notifier of that same state; state() reads
    // through it from here on.
    notifier_ = scope.notifier(loginStateProvider(key_));
    form_ = new LoginForm(scope, notifier_);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(form_, 0, 0, Qt::AlignCenter);
    if (!key_.popup()) {
        badge_ = makeVersionBadge();
        // Shares cell (0, 0) with the form, so the badge lies over the corner and does not push
        // the form off centre.
        grid->addWidget(badge_, 0, 0, Qt::AlignTop | Qt::AlignRight);
    }
    setFocusProxy(form_);
    QPalette palette = this->palette();
    // This colour is painted only while autoFillBackground is on, which showFormOrBackground()
    // switches.
    palette.setColor(QPalette::Window, styles::DesignStorage::colors().darkSlate());
    setPalette(palette);
    showFormOrBackground(state());
    // The rest needs the window this view is about to be put in.
    QTimer::singleShot(0, this, &Login::begin);
}

Login::~Login() = default;

// Runs from the event loop, and not at all if the view is destroyed first, because the timer has
// the view as its context.
void Login::begin() {
    notifier_->begin();
    form_->domainField().lineEdit().setFocus();
    if (state().unregisteredUser) showUnregistration();
}

// Needs unregisteredUser to be set, since it is dereferenced for the text; begin() checks that.
void Login::showUnregistration() {
    platform::overlays::AlertHost::install(*window());
    const auto texts = scope_.read(textsProvider);
    const auto clear = [this] {
        notifier_->clearUnregistered();
        unregistrationAlert_.dismiss();
    };
    unregistrationAlert_ = components::simpleAlert(
        *this, texts, components::AlertKind::error, texts.automaticUnregistrationTitle(),
        texts.automaticUnregistrationDesc(QString::fromStdString(*state().unregisteredUser)),
        {.closeFun = clear, .onOk = clear});
    unregistrationAlert_.closeWith(this);
}

// A null previous counts as a difference everywhere. If autoLogin goes from true to false, the
// form comes back; if only a field's text changed, none of the branches runs.
void Login::changed(const LoginState* previous, const LoginState& next) {
    if (!previous || previous->autoLogin != next.autoLogin) showFormOrBackground(next);
    if (!previous || previous->overlay != next.overlay) showOverlay(next.overlay);
    if (next.alert && (!previous || previous->alert != next.alert)) {
        platform::overlays::AlertHost::install(*window());
        components::simpleAlert(*this, scope_.read(textsProvider), components::AlertKind::error, next.alert->title,
                                next.alert->text, {});
    }
    // Fires on the step to signed in, so later changes with signedIn still true do not call
    // onSuccess_ twice.
    if (next.signedIn && (!previous || !previous->signedIn)) {
        if (onSuccess_) onSuccess_();
        if (!key_.popup()) goHome();
    }
}

void Login::showOverlay(const LoginOverlay& shown) {
    switch (shown.kind) {
        case LoginOverlay::Kind::none: overlay().dismiss(); break;
        case LoginOverlay::Kind::loading: overlay().show(shown.text); break;
        case LoginOverlay::Kind::toast: overlay().showMessage(shown.text); break;
    }
}

// Looks the window up at each call, because window() is the view itself until it has been given a
// parent.
platform::overlays::LoadingOverlay& Login::overlay() {
    return platform::overlays::LoadingOverlay::install(*window());
}

// Climbs to the nearest Router above this view; without one, nothing happens.
void Login::goHome() {
    QWidget* ancestor = parentWidget();
    while (ancestor && !qobject_cast<platform::router::Router*>(ancestor)) ancestor = ancestor->parentWidget();
    // Queued: the router replaces this screen.
    if (auto* router = qobject_cast<platform::router::Router*>(ancestor)) {
        QMetaObject::invokeMethod(router, [router] { router->go("/"); }, Qt::QueuedConnection);
    }
}

// A dialog keeps its form visible even with autoLogin set, as waiting is then false.
void Login::showFormOrBackground(const LoginState& state) {
    const bool waiting = state.autoLogin && !key_.popup();
    form_->setVisible(!waiting);
    if (badge_) badge_->setVisible(!waiting);
    setAutoFillBackground(waiting);
}

}  // namespace corvala::auth

#include "moc_login.cpp"
