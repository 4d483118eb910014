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
#include "platform/overlays/alert_host.h"
#include "platform/overlays/loading_overlay.h"
#include "platform/router/router.h"
#include "platform/state/scope.h"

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
    auto* version = new QLabel(QStringLiteral("v.") + QString::fromStdString(PackageInfo::ofThisBuild().version));
    version->setFont(DesignStorage::textStyles().regular12());
    QPalette palette = version->palette();
    palette.setColor(QPalette::WindowText, DesignStorage::colors().grey());
    version->setPalette(palette);
    row->addWidget(version);
    return badge;
}

}  // namespace

Login::Login(platform::state::Scope& scope, LoginState::Dependencies dependencies, LoginOptions options,
             QWidget* parent)
    : QWidget(parent), scope_(scope),
      state_(std::make_unique<LoginState>(scope, std::move(dependencies), std::move(options))) {
    setObjectName(QStringLiteral("Login"));
    form_ = new LoginForm(scope, *state_);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(form_, 0, 0, Qt::AlignCenter);
    if (!state_->options().popup) {
        badge_ = makeVersionBadge();
        grid->addWidget(badge_, 0, 0, Qt::AlignTop | Qt::AlignRight);
    }
    setFocusProxy(form_);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, styles::DesignStorage::colors().darkSlate());
    setPalette(palette);
    connect(state_.get(), &LoginState::changed, this, &Login::sync);
    connect(state_.get(), &LoginState::toast, this, [this](const QString& text) { overlay().showMessage(text); });
    connect(state_.get(), &LoginState::loadingShown, this, [this](const QString& text) { overlay().show(text); });
    connect(state_.get(), &LoginState::overlayDismissed, this, [this] { overlay().dismiss(); });
    connect(state_.get(), &LoginState::alert, this, [this](const QString& title, const QString& text) {
        platform::overlays::AlertHost::install(*window());
        components::simpleAlert(*this, scope_.read(corvala::textsProvider), components::AlertKind::error, title, text, {});
    });
    connect(state_.get(), &LoginState::leaveForHome, this, &Login::goHome);
    state_->setFormValidator([this] { return !form_->isHidden() && form_->validate(); });
    sync();
    // The rest needs the window this view is about to be put in.
    QTimer::singleShot(0, this, &Login::begin);
}

Login::~Login() = default;

void Login::begin() {
    state_->begin();
    form_->domainField().lineEdit().setFocus();
    if (state_->unregisteredUser()) showUnregistration();
}

void Login::showUnregistration() {
    platform::overlays::AlertHost::install(*window());
    const auto texts = scope_.read(textsProvider);
    const auto clear = [this] {
        state_->clearUnregistered();
        unregistrationAlert_.dismiss();
    };
    unregistrationAlert_ = components::simpleAlert(
        *this, scope_.read(corvala::textsProvider), components::AlertKind::error, texts.automaticUnregistrationTitle(),
        texts.automaticUnregistrationDesc(QString::fromStdString(*state_->unregisteredUser())),
        {.closeFun = clear, .onOk = clear});
    unregistrationAlert_.closeWith(this);
}

platform::overlays::LoadingOverlay& Login::overlay() {
    return platform::overlays::LoadingOverlay::install(*window());
}

void Login::goHome() {
    QWidget* ancestor = parentWidget();
    while (ancestor && !qobject_cast<platform::router::Router*>(ancestor)) ancestor = ancestor->parentWidget();
    // Queued: the router replaces this screen.
    if (auto* router = qobject_cast<platform::router::Router*>(ancestor)) {
        QMetaObject::invokeMethod(router, [router] { router->go("/"); }, Qt::QueuedConnection);
    }
}

void Login::sync() {
    const bool waiting = state_->autoLogin() && !state_->options().popup;
    form_->setVisible(!waiting);
    if (badge_) badge_->setVisible(!waiting);
    setAutoFillBackground(waiting);
}

}  // namespace corvala::auth
