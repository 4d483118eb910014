/*
 * Builds one input of the login form and keeps its error line and the window's height in step.
 * validate() works out the field's own error through loginFieldError(), asks for a height step
 * when the outcome changes, and hands over to showErrorLine(). A hint from setErrorText() goes
 * through the same label but affects neither the result of validate() nor the height.
 */
#include "app/features/sign_in/screens/login_text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/features/sign_in/state/login_validation.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "app/ui/styles/text_field.h"

namespace corvala::auth {

using styles::DesignStorage;

LoginTextField::LoginTextField(Config config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), field_(new styles::TextField(config_.label)),
      row_(new QHBoxLayout), errorLabel_(styles::plainLabel()) {
    setFixedWidth(width);
    setMinimumHeight(50);
    setMaximumHeight(80);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(4);
    row_->addWidget(field_, 1);
    column->addLayout(row_);
    errorLabel_->setFont(DesignStorage::textStyles().regular12());
    QPalette palette = errorLabel_->palette();
    palette.setColor(QPalette::WindowText, DesignStorage::colors().red());
    errorLabel_->setPalette(palette);
    errorLabel_->setWordWrap(true);
    errorLabel_->hide();
    column->addWidget(errorLabel_);
    connect(&lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (config_.onSubmit) config_.onSubmit();
    });
}

QLineEdit& LoginTextField::lineEdit() { return field_->lineEdit(); }

void LoginTextField::setLabel(const QString& label) {
    config_.label = label;
    field_->setLabel(label);
}

void LoginTextField::setText(const QString& text) {
    if (lineEdit().text() != text) lineEdit().setText(text);
}

void LoginTextField::setObscure(bool obscure) {
    lineEdit().setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

void LoginTextField::setSuffix(QWidget* suffix) { row_->addWidget(suffix, 0, Qt::AlignVCenter); }

void LoginTextField::setErrorText(std::optional<QString> hint) {
    hint_ = std::move(hint);
    showErrorLine();
}

bool LoginTextField::validate(const l10n::CorvalaLocalizations& texts) {
    error_ = loginFieldError(texts, config_.label, config_.required, lineEdit().text(),
                             config_.validator ? config_.validator(config_.label) : std::nullopt);
    // sizeAction_ remembers the last step asked for, so repeated checks with the same outcome do
    // not move the window again. An empty required field asks for 20 px once, a second failed
    // check asks for nothing, and the first valid one gives the 20 px back. It starts as shrink,
    // so a field that is valid from the start asks for nothing.
    const auto wanted = error_ ? WindowSizeAction::expand : WindowSizeAction::shrink;
    if (wanted != sizeAction_) {
        sizeAction_ = wanted;
        if (config_.windowStep) config_.windowStep(wanted, errorRoom);
    }
    showErrorLine();
    return !error_;
}

// isVisibleTo() ignores whether the form itself is on screen, so the line can be read before the
// window shows.
QString LoginTextField::errorLine() const { return errorLabel_->isVisibleTo(this) ? errorLabel_->text() : QString(); }

void LoginTextField::showErrorLine() {
    // The field's own error hides the hint, which comes back once the error goes.
    const auto line = error_ ? error_ : hint_;
    errorLabel_->setText(line.value_or(QString()));
    errorLabel_->setVisible(line.has_value());
}

}  // namespace corvala::auth

#include "moc_login_text_field.cpp"
