/*
 * Checks a numeric text while it is typed and hands it to onSave_ once the field loses the focus.
 * Typing runs validate(), which only updates the error line; the event filter catches the focus
 * loss and runs checkIfSaveNeeded(), which validates again and then compares with the stored
 * value. The class never writes the setting itself: that is up to the callback.
 */
#include "app/features/settings/screens/text_setting.h"
#include "platform/core/console.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/features/settings/screens/setting_row_style.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "app/ui/styles/text_field.h"
#include "platform/state/scope.h"

namespace corvala::settings_pages {

TextSetting::TextSetting(platform::state::Scope& scope, const QString& label, const QString& unit, int maxLength,
                         std::function<void(const QString&)> onSave, const QString& initialText,
                         const Setting<int>& setting, std::optional<Bounds> bounds, QWidget* parent)
    : QWidget(parent),
      scope_(scope),
      label_(label),
      onSave_(std::move(onSave)),
      setting_(setting),
      bounds_(bounds),
      field_(new styles::TextField(unit)),
      error_(styles::plainLabel()) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(labelGap);
    // Label and field share the width: a label squeezed to a few words a line reads badly.
    row->addWidget(rowLabel(label), 1, Qt::AlignTop | Qt::AlignLeft);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    QLineEdit& edit = field_->lineEdit();
    edit.setMaxLength(maxLength);
    // The star also accepts no digits at all, so the user can clear the field and validate() can
    // report it. A minus sign cannot be typed.
    edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &edit));
    edit.setText(initialText);
    edit.installEventFilter(this);
    error_->setWordWrap(true);
    error_->setFont(styles::DesignStorage::textStyles().regular12());
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().red().name()));
    error_->hide();
    column->addWidget(field_);
    column->addWidget(error_);
    row->addLayout(column, 1);
    // textEdited comes from user edits only, so text set by code shows no error until the field is
    // edited or loses the focus.
    connect(&edit, &QLineEdit::textEdited, this, [this] {
        field_->lineEdit().setFocus();
        validate();
    });
}

// isHidden() tells whether the label itself was hidden, so the answer is right even while the
// whole page is not on screen.
QString TextSetting::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

bool TextSetting::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &field_->lineEdit() && event->type() == QEvent::FocusOut) checkIfSaveNeeded();
    return QWidget::eventFilter(watched, event);
}

bool TextSetting::validate() {
    const QString text = field_->lineEdit().text();
    const auto& texts = scope_.read(textsProvider);
    QString error;
    // Emptiness is tested first because toInt() turns an empty text into 0, which could lie within
    // the bounds. With bounds 1 to 60, "75" gives the range error; without bounds any digits pass.
    if (text.isEmpty()) {
        error = texts.emptyError(label_);
    } else if (const int number = text.toInt(); bounds_ && (number < bounds_->least || number > bounds_->most)) {
        error = texts.outOfRangeError(label_, bounds_->least, bounds_->most);
    }
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    return error.isEmpty();
}

void TextSetting::checkIfSaveNeeded() {
    platform::printLine("dbgr no focus");
    if (!validate()) return;
    const QString text = field_->lineEdit().text();
    const auto settings = scope_.read(settingsProvider);
    // An absent key saves even if get() would return the same number. With a stored 30, "30" saves
    // nothing and "45" goes to onSave_.
    const bool stored = settings->box().containsKey(store::Key(std::string(setting_.key)));
    if (!stored || QString::number(settings->get(setting_)) != text) onSave_(text);
}

}  // namespace corvala::settings_pages

#include "moc_text_setting.cpp"
