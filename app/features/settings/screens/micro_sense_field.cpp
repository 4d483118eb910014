/*
 * Edits the microphone sensitivity as a number and stores it. Arrows and typing end in the same
 * hold(), which reads the field, limits the number, shows it and stores it; typing reaches it
 * through a timer that is set anew with each edit.
 */
#include "app/features/settings/screens/micro_sense_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/session/settings/settings_provider.h"
#include "platform/state/scope.h"

namespace corvala::settings_pages {
namespace {

constexpr int lowest = 1;
constexpr int highest = 5;
constexpr int fieldWidth = 100;

QToolButton* arrow(Qt::ArrowType direction) {
    auto* button = new QToolButton;
    button->setArrowType(direction);
    button->setAutoRaise(true);
    button->setFixedSize(18, 14);
    return button;
}

}  // namespace

MicroSenseField::MicroSenseField(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), edit_(new QLineEdit), up_(arrow(Qt::UpArrow)), down_(arrow(Qt::DownArrow)) {
    setFixedWidth(fieldWidth);
    // The pattern also accepts an empty text, so the field can be cleared before a new digit is
    // typed.
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
    edit_->setText(QString::number(scope.read(settingsProvider)->microSense()));
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit_, 1);
    row->addLayout(arrows);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    // textEdited is not sent for setText(), so hold() does not start the wait again.
    connect(edit_, &QLineEdit::textEdited, this,
            [this] { typing_ = platform::scheduler().singleShot(typingPause, [this] { hold(0); }); });
}

void MicroSenseField::step(int by) {
    typing_ = {};
    hold(by);
}

void MicroSenseField::hold(int by) {
    if (edit_->text().isEmpty()) return;
    // From 5 an up step gives 6, held to 5; a typed 0 becomes 1. A number too long for int reads
    // as 0 and so also becomes 1.
    const int sense = std::clamp(edit_->text().toInt() + by, lowest, highest);
    edit_->setText(QString::number(sense));
    scope_.read(settingsProvider)->setMicroSense(sense);
}

}  // namespace corvala::settings_pages

#include "moc_micro_sense_field.cpp"
