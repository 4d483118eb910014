/*
 * Builds a fixed-size form whose two text fields each have their own error line, and hands the
 * entered texts to the call-theme panel's state. Edits by the user and save() go through the same
 * check(), which asks emptyValidator() for a problem and writes the outcome into the matching
 * label. The panel's state is held weakly and looked up at the moment of use: once to empty it
 * after construction, then on a save that passes.
 */
#include "app/features/operator/screens/create_new_call_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "app/features/operator/screens/call_theme_panel_state.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "app/ui/styles/text_field.h"

namespace corvala {
namespace {

constexpr int formSide = 200;

styles::TextField* outlinedField(const QString& label, int maxLength) {
    auto* field = new styles::TextField(label);
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    field->lineEdit().setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: "
                                                   "6px 8px; } QLineEdit:focus { border-color: %2; }")
                                        .arg(colours.grey().name(), colours.darkBlue().name()));
    field->lineEdit().setMaxLength(maxLength);
    return field;
}

QLabel* errorLine() {
    auto* label = styles::plainLabel();
    label->setWordWrap(true);
    // The font must be set before the minimum height is taken below, because that height comes
    // from this font's metrics.
    label->setFont(styles::DesignStorage::textStyles().regular12());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, styles::DesignStorage::colors().red());
    label->setPalette(palette);
    // Room for the error from the start, so the form does not jump.
    label->setMinimumHeight(label->fontMetrics().height());
    return label;
}

}  // namespace

// The field labels are read from texts_, not from texts, which has been moved from by then. This
// relies on texts_ being declared before name_ and comment_.
CreateNewCallTheme::CreateNewCallTheme(l10n::CorvalaLocalizations texts, std::weak_ptr<CallThemePanelNotifier> holders,
                                       QWidget* parent)
    : QWidget(parent), texts_(std::move(texts)), holders_(std::move(holders)),
      name_(outlinedField(texts_.callThemeName(), nameMaxLength)),
      comment_(outlinedField(texts_.callThemeComment(), commentMaxLength)), nameError_(errorLine()),
      commentError_(errorLine()) {
    setObjectName(QStringLiteral("createNewCallTheme"));
    setFixedSize(formSide, formSide);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    for (auto [field, error] : {std::pair{name_, nameError_}, std::pair{comment_, commentError_}}) {
        column->addWidget(field);
        column->addWidget(error);
        // textEdited fires for the user's own edits only, so filling a field with setText() shows
        // no error until the next edit or save().
        connect(&field->lineEdit(), &QLineEdit::textEdited, this,
                [this, field = field, error = error] { check(*field, *error); });
    }
    column->addStretch();
    // The zero timer fires on a later pass of the event loop, and with the form as its context the
    // call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (const auto holders = holders_.lock(); holders && holders->mounted()) holders->setTypedTexts({}, {});
    });
}

std::optional<QString> CreateNewCallTheme::emptyValidator(const QString& value, const QString& label) const {
    if (value.trimmed().isEmpty()) return texts_.emptyError(label);
    return std::nullopt;
}

bool CreateNewCallTheme::check(styles::TextField& field, QLabel& error) {
    const auto problem =
        emptyValidator(field.lineEdit().text(), &field == name_ ? texts_.callThemeName() : texts_.callThemeComment());
    error.setText(problem.value_or(QString()));
    return !problem;
}

bool CreateNewCallTheme::save() {
    // Both checks run before either result is tested. Joined with && they would stop at a blank
    // name and leave the comment's error out of date.
    const bool nameValid = check(*name_, *nameError_);
    const bool commentValid = check(*comment_, *commentError_);
    if (!nameValid || !commentValid) return false;
    const auto holders = holders_.lock();
    if (holders && holders->mounted()) {
        holders->setTypedTexts(name_->lineEdit().text().trimmed(), comment_->lineEdit().text().trimmed());
    }
    return true;
}

QString CreateNewCallTheme::nameError() const { return nameError_->text(); }

QString CreateNewCallTheme::commentError() const { return commentError_->text(); }

}  // namespace corvala

#include "moc_create_new_call_theme.cpp"
