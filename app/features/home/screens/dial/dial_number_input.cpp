/*
 * Ties a line edit to the shared dial number and cursor in both directions. Edits leave through
 * controllerCallbacks; outside changes arrive through the two listeners and are applied by
 * showNumber and showSelection. Two things stop the directions from feeding each other: applying_
 * silences the callbacks while the code itself changes the field, and the listeners skip values
 * the field already shows.
 */
#include "app/features/home/screens/dial/dial_number_input.h"

#include <QAction>
#include <QScopedValueRollback>

#include "app/features/calls/state/dial_field.h"
#include "app/features/home/screens/dial/recents_shown.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

QIcon mark(const icons::SvgGenImage& image, int height) {
    return image.icon({.color = styles::DesignStorage::colors().nearBlack(), .height = height});
}

}  // namespace

DialNumberInput::DialNumberInput(platform::state::Scope& scope, std::function<void()> onRecentsToggle, QWidget* parent)
    : components::TextDropField("drop dial: error reading value ", parent), scope_(scope),
      recents_(addAction(mark(icons::IconStorage::x8().tickUp(), 8), QLineEdit::LeadingPosition)),
      clear_(addAction(mark(icons::IconStorage::x16().cross(), 12), QLineEdit::TrailingPosition)) {
    setObjectName(QStringLiteral("dialNumber"));
    // The pattern describes a single character, since it filters character by character.
    setAllowedCharacters(QRegularExpression(QStringLiteral("[a-zA-Z0-9+*#@.]")));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(recents_, &QAction::triggered, this, [toggle = std::move(onRecentsToggle)] { toggle(); });
    connect(clear_, &QAction::triggered, this, &QLineEdit::clear);
    connect(this, &components::TextDropField::dropped, this, &DialNumberInput::showNumber);

    {
        const QScopedValueRollback applying(applying_, true);
        setUnfilteredText(QString::fromStdString(scope_.read(dialNumberProvider)));
        showSelection(scope_.read(dialNumberCursorOffsetProvider));
    }
    // Connected only after the field has its first text and selection, so filling it writes
    // nothing back to the handles.
    connect(this, &QLineEdit::textChanged, this, &DialNumberInput::controllerCallbacks);
    connect(this, &QLineEdit::cursorPositionChanged, this, &DialNumberInput::controllerCallbacks);
    connect(this, &QLineEdit::selectionChanged, this, &DialNumberInput::controllerCallbacks);

    platform::state::listen(this, scope_, dialNumberProvider, [this](const std::string& number) {
        // After the user's own edit the number comes back equal to the text. Without this test,
        // showNumber would throw the caret to the front at each keystroke.
        if (QString::fromStdString(number) != text()) showNumber(QString::fromStdString(number));
    });
    platform::state::listen(this, scope_, dialNumberCursorOffsetProvider, [this](const TextSelection& wanted) {
        if (wanted != selection()) showSelection(wanted);
    });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        recents_->setVisible(!ref.watch(recentsShownProvider));
    });
}

void DialNumberInput::showEvent(QShowEvent* event) {
    components::TextDropField::showEvent(event);
    // Only the first show takes the focus; a later hide and show leaves it where it is.
    if (focusTaken_) return;
    focusTaken_ = true;
    setFocus(Qt::OtherFocusReason);
}

void DialNumberInput::controllerCallbacks() {
    // Setting text and moving the caret emit signals one by one; writing then would publish
    // half-applied states, such as the new number with the old caret.
    if (applying_) return;
    scope_.set(dialNumberCursorOffsetProvider, selection());
    scope_.set(dialNumberProvider, text().toStdString());
}

void DialNumberInput::showNumber(const QString& number) {
    {
        const QScopedValueRollback applying(applying_, true);
        setUnfilteredText(number);
        setCursorPosition(0);
    }
    // Written by hand, because the callbacks were silenced above. The handle is given the "no
    // cursor" value although the caret really stands at 0.
    scope_.set(dialNumberCursorOffsetProvider, TextSelection{});
    scope_.set(dialNumberProvider, number.toStdString());
}

void DialNumberInput::showSelection(const TextSelection& wanted) {
    const QScopedValueRollback applying(applying_, true);
    if (wanted.baseOffset < 0) {
        setCursorPosition(0);
    } else if (wanted.baseOffset == wanted.extentOffset) {
        setCursorPosition(wanted.baseOffset);
    } else {
        // The length is negative for a selection made backwards: base 5 and extent 2 give
        // setSelection(5, -3), which selects 2 to 5 with the caret at 2.
        setSelection(wanted.baseOffset, wanted.extentOffset - wanted.baseOffset);
    }
}

TextSelection DialNumberInput::selection() const {
    const int cursor = cursorPosition();
    if (!hasSelectedText()) return {cursor, cursor};
    const int start = selectionStart();
    // The caret is the moving end, so the base is the opposite one. With 2 to 5 selected and the
    // caret at 2, the result is {5, 2}; with the caret at 5 it is {2, 5}.
    const int base = cursor == start ? selectionEnd() : start;
    return {base, cursor};
}

}  // namespace corvala

#include "moc_dial_number_input.cpp"
