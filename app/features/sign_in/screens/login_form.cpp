/*
 * Builds the form's widgets and ties them to the notifier in both directions. Edits, picks and
 * presses call the notifier, and a state change comes back through sync(), which writes the whole
 * state into the widgets again. Qt's line edits and check boxes signal only a real change of
 * value, so writing back what is already shown ends the round trip. The widgets must all exist
 * before the state is listened to, because sync() touches nearly all of them.
 */
#include "app/features/sign_in/screens/login_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/features/sign_in/screens/captcha.h"
#include "app/features/sign_in/screens/login_text_field.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala::auth {
namespace {

constexpr int fieldGap = 24;
// Used both for the button's style sheet and for placing the spinner, so the two stay in step.
constexpr QSize loginButtonSize{286, 36};
constexpr int spinnerSize = 20;
constexpr QSize suffixSize{28, 28};

// Offers the entries in the button's menu and calls pick with the position of the chosen one; an
// empty list disables the button. The positions refer to the list the caller holds, so that list
// must have the same order as the entries.
template <typename Pick>
void fillMenu(QToolButton& button, const std::vector<QString>& entries, Pick pick) {
    button.setEnabled(!entries.empty());
    auto* menu = button.menu();
    std::vector<QString> offered;
    for (const auto* action : menu->actions()) offered.push_back(action->text());
    // Rebuilt only when it changes: a pick may arrive here while its own action runs.
    if (offered == entries) return;
    // clear() deletes the actions the menu owns, which is why an unchanged list must not get this
    // far.
    menu->clear();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        menu->addAction(entries[index], &button, [pick, index] { pick(index); });
    }
}

// Keeps order and duplicates, so name number i belongs to login number i; the menu picks rely on
// that.
std::vector<QString> domainsOf(const std::vector<SavedLogin>& logins) {
    std::vector<QString> names;
    for (const auto& login : logins) names.push_back(QString::fromStdString(login.entry.domain));
    return names;
}

std::vector<QString> usersOf(const std::vector<SavedLogin>& logins) {
    std::vector<QString> names;
    for (const auto& login : logins) names.push_back(QString::fromStdString(login.entry.username));
    return names;
}

}  // namespace

LoginForm::LoginForm(platform::state::Scope& scope, std::shared_ptr<LoginNotifier> notifier, QWidget* parent)
    : QWidget(parent), scope_(scope), notifier_(std::move(notifier)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(fieldGap);

    // In a dialog title_ stays null, and the text update below checks for it.
    if (!notifier_->key().popup()) {
        title_ = styles::plainLabel();
        QFont font(styles::brandFontFamily);
        font.setPointSize(22);
        title_->setFont(font);
        title_->setAlignment(Qt::AlignCenter);
        column->addWidget(title_, 0, Qt::AlignHCenter);
    }

    domain_ = field(LoginErrorTypes::domain);
    domainMenu_ = menuButton(*domain_);
    username_ = field(LoginErrorTypes::username);
    usernameMenu_ = menuButton(*username_);
    password_ = field(LoginErrorTypes::password);
    eye_ = new QToolButton;
    eye_->setAutoRaise(true);
    eye_->setFixedSize(suffixSize);
    // The button takes no focus, so a click on it leaves the cursor in the field.
    eye_->setFocusPolicy(Qt::NoFocus);
    password_->setSuffix(eye_);
    // Without a mark the proxy is optional and has no validator for API errors.
    proxy_ = field(std::nullopt);
    proxyMenu_ = menuButton(*proxy_);
    for (auto* input : {domain_, username_, password_, proxy_}) column->addWidget(input, 0, Qt::AlignHCenter);
    // Names for tests of the whole program (app/shell/startup/test_input.h).
    domain_->setObjectName(QStringLiteral("loginDomain"));
    username_->setObjectName(QStringLiteral("loginUsername"));
    password_->setObjectName(QStringLiteral("loginPassword"));
    proxy_->setObjectName(QStringLiteral("loginProxy"));

    // The check box and the captcha form one item of the outer column, so its 24 px gap is not put
    // between them.
    auto* rememberAndCaptcha = new QVBoxLayout;
    rememberAndCaptcha->setSpacing(0);
    remember_ = new QCheckBox;
    remember_->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 20px; height: 20px; }"));
    rememberAndCaptcha->addWidget(remember_, 0, Qt::AlignHCenter);
    captcha_ = new Captcha(scope, {.onSubmit = [this] { notifier_->auth(); },
                                   .onChanged = [this](const QString& text) { notifier_->setCaptchaText(text); },
                                   .onReload = [this] { notifier_->reloadCaptcha(); },  // runs on by itself
                                   .validator =
                                       [this](const QString& label) {
                                           return notifier_->validateApiError(LoginErrorTypes::captcha, label);
                                       },
                                   .windowStep = [this](WindowSizeAction action,
                                                        int pixels) { notifier_->windowStep(action, pixels); }});
    rememberAndCaptcha->addWidget(captcha_, 0, Qt::AlignHCenter);
    column->addLayout(rememberAndCaptcha);

    login_ = new QPushButton;
    login_->setObjectName(QStringLiteral("loginButton"));
    // The theme's minimum width would otherwise win over a fixed size.
    login_->setStyleSheet(QStringLiteral("QPushButton { padding: 0; min-width: %1px; max-width: %1px; "
                                         "min-height: %2px; max-height: %2px; }")
                              .arg(loginButtonSize.width())
                              .arg(loginButtonSize.height()));
    // In a dialog Qt presses an auto-default button on Enter. The fields already submit through
    // onSubmit, so the button must stay out of it.
    login_->setDefault(false);
    login_->setAutoDefault(false);
    // A layout on the button would size it; the spinner is placed by hand.
    spinner_ = new components::CircularProgress(spinnerSize, styles::DesignStorage::colors().white(), login_);
    // Centres the spinner: (286 - 20) / 2 = 133 px from the left and (36 - 20) / 2 = 8 px from the
    // top.
    spinner_->move((loginButtonSize.width() - spinnerSize) / 2, (loginButtonSize.height() - spinnerSize) / 2);
    connect(login_, &QPushButton::clicked, this, [this] { notifier_->auth(); });
    column->addWidget(login_, 0, Qt::AlignHCenter);

    auto* logo = new icons::SvgIcon(icons::IconStorage::appLogos().master_logo(), {.height = 40});
    column->addWidget(logo, 0, Qt::AlignHCenter);

    // Connected before the first sync(), so text that sync() puts into a field also passes through
    // the notifier's setters.
    bindEdits();
    platform::state::listen(this, scope, loginStateProvider(notifier_->key()),
                            [this](const LoginState& state) { sync(state); });
    // A switch of language retranslates the form in place.
    platform::state::watch(this, scope, [this](platform::state::Ref& ref) {
        const auto& texts = ref.watch(textsProvider);
        if (title_) title_->setText(texts.appName());
        domain_->setLabel(texts.loginDomain());
        username_->setLabel(texts.loginUsername());
        password_->setLabel(texts.loginPassword());
        proxy_->setLabel(texts.loginProxyField());
        captcha_->answer().setLabel(texts.loginCaptcha());
        remember_->setText(texts.loginRemember());
        // The Login button's text depends on both the language and the loading flag, so sync()
        // sets it and has to run again after a switch of language.
        sync(notifier_->state());
    });
    setFocusProxy(&domain_->lineEdit());
    domain_->lineEdit().setFocus();
}

// A mark makes the field required and ties it to the API error of that type. The field has no
// parent yet; adding it to the column gives it one.
LoginTextField* LoginForm::field(std::optional<LoginErrorTypes> mark) {
    LoginTextField::Config config{.label = {},
                                  .required = mark.has_value(),
                                  .validator = nullptr,
                                  .onSubmit = [this] { notifier_->auth(); },
                                  .windowStep = [this](WindowSizeAction action,
                                                       int pixels) { notifier_->windowStep(action, pixels); }};
    if (mark) {
        // Copies the mark's value, because the parameter is gone by the time the validator runs.
        config.validator = [this, member = *mark](const QString& label) {
            return notifier_->validateApiError(member, label);
        };
    }
    return new LoginTextField(std::move(config));
}

// Gives the field a suffix button with an empty menu, which fillMenu() fills later. The click
// handler keeps a reference to the field, so the field must outlive the menu.
QToolButton* LoginForm::menuButton(LoginTextField& field) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setFixedSize(suffixSize);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(icons::IconStorage::x16().menu_secondary().icon());
    auto* menu = new QMenu(button);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    menu->setStyleSheet(QStringLiteral("QMenu::item { color: %1; min-height: 48px; padding: 0 16px; }")
                            .arg(styles::DesignStorage::colors().black().name()));
    menu->setMinimumWidth(LoginTextField::width);
    // Attaching the menu lets fillMenu() find it through button.menu(). In Qt's default popup mode
    // it opens by itself only on a long press, so a short click still reaches the handler below.
    button->setMenu(menu);
    // Opens under the field, as wide as it, rather than at the button.
    connect(button, &QToolButton::clicked, menu,
            [menu, &field] { menu->popup(field.mapToGlobal(QPoint(0, field.lineEdit().geometry().bottom()))); });
    field.setSuffix(button);
    return button;
}

void LoginForm::bindEdits() {
    const std::pair<LoginTextField*, void (LoginNotifier::*)(const QString&)> edits[] = {
        {domain_, &LoginNotifier::setDomain},
        {username_, &LoginNotifier::setUsername},
        {password_, &LoginNotifier::setPassword},
        {proxy_, &LoginNotifier::setProxy}};
    // The table is local to this method, so each connection copies its setter pointer and does not
    // refer to the array.
    for (const auto& [input, set] : edits) {
        connect(&input->lineEdit(), &QLineEdit::textChanged, this,
                [this, set = set](const QString& text) { ((*notifier_).*set)(text); });
    }
    // Toggles from the state's current value, not from the icon; the icon follows when sync()
    // runs.
    connect(eye_, &QToolButton::clicked, this,
            [this] { notifier_->setObscurePassword(!notifier_->state().obscurePassword); });
    connect(remember_, &QCheckBox::toggled, this, [this](bool checked) { notifier_->setRemember(checked); });
}

// Defined here because the header only declares QToolButton, and turning it into a QAbstractButton
// needs the full type.
QAbstractButton& LoginForm::eyeButton() { return *eye_; }

// Writes the state into the widgets without comparing first, so it may run at any time, including
// when only the language changed.
void LoginForm::sync(const LoginState& state) {
    domain_->setText(state.domain);
    username_->setText(state.username);
    password_->setText(state.password);
    proxy_->setText(state.proxy);
    password_->setObscure(state.obscurePassword);
    const auto eyeImage = state.obscurePassword ? icons::IconStorage::x16().eye_opened()
                                                : icons::IconStorage::x16().eye_closed();
    eye_->setIcon(eyeImage.icon());
    remember_->setChecked(state.remember);
    // The text is emptied while loading, so the spinner stands alone on the button.
    login_->setText(state.loading ? QString() : scope_.read(textsProvider).loginAuth());
    spinner_->setVisible(state.loading);
    fillMenus(state);
    captcha_->setImage(state.captchaImage);
    captcha_->setReloading(state.captchaReloading);
    // Run for the error marks it puts on the fields; the result is not needed here.
    if (state.autovalidate) validate();
}

// A pick looks its position up in the state as it is at that moment, not in the list the menu was
// filled from. at() throws if the position is no longer there. Domains and users hand over the
// whole saved login, a proxy only its text.
void LoginForm::fillMenus(const LoginState& state) {
    fillMenu(*domainMenu_, domainsOf(state.savedDomains),
             [this](std::size_t index) { notifier_->pickDomain(notifier_->state().savedDomains.at(index)); });
    fillMenu(*usernameMenu_, usersOf(state.domainUsers),
             [this](std::size_t index) { notifier_->pickUser(notifier_->state().domainUsers.at(index)); });
    fillMenu(*proxyMenu_, state.proxyList,
             [this](std::size_t index) { notifier_->setProxy(notifier_->state().proxyList.at(index)); });
}

bool LoginForm::validate() {
    const auto texts = scope_.read(textsProvider);
    bool valid = true;
    // validate() stands before the && so that each field is checked and can show its error even
    // after an earlier one failed. With a bad domain and a good username, valid becomes false at
    // the first and stays false at the second.
    for (auto* input : {domain_, username_, password_, proxy_}) valid = input->validate(texts) && valid;
    // An answer the user cannot see must not hold up the form, so it counts only while the block
    // is shown.
    if (captcha_->isBlockShown()) valid = captcha_->answer().validate(texts) && valid;
    return valid;
}

}  // namespace corvala::auth

#include "moc_login_form.cpp"
