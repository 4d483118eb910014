/*
 * Builds the dialer in fixed states: with and without the keypad, with its recents open, and with
 * text dragged over the number field. State is written to the scope before the widget is made.
 * What needs the finished widget, such as a hover or a drag, is sent as a synthetic event from a
 * zero-delay timer, which fires only once the event loop runs.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QMimeData>
#include <QTimer>

#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/home/screens/dial/dial_number_input.h"
#include "app/features/home/screens/dial/dialer.h"
#include "app/features/home/screens/dial/last_entries_display.h"
#include "app/features/home/screens/dial/number_button.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {
namespace {

corvala::Dialer* dialer(ScreenFixture& fixture, bool keypad, const std::string& typed) {
    fixture.scope().set(corvala::dialpadVisibilityProvider, keypad);
    fixture.scope().set(corvala::dialNumberProvider, typed);
    return new corvala::Dialer(fixture.scope());
}

// Once the window shows: the pointer over the widget.
void hover(QWidget& widget) {
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(&widget, &enter);
}

QWidget* withRecentsOpen(ScreenFixture& fixture, const std::vector<corvala::CallDetails>& dialled) {
    std::vector<corvala::DialledCall> entries;
    for (const auto& party : dialled) entries.push_back({{}, party});
    fixture.scope().set(corvala::lastCallDetailsProvider, entries);
    auto* shown = dialer(fixture, true, "");
    // The dialer is the timer's context object, so the callback is dropped if the dialer is
    // destroyed first and the captured pointer cannot go stale.
    QTimer::singleShot(0, shown, [shown] {
        shown->recentsPanelControl();
        const auto rows = shown->recentsPanel().rows();
        // An empty list has no row to hover, so the size is checked before the second row is
        // taken; a single row gets no hover either.
        if (rows.size() > 1) hover(*rows[1]);
    });
    return shown;
}

}  // namespace

QWidget* dialerKeypad(ScreenFixture& fixture) {
    auto* shown = dialer(fixture, true, "+7999123");
    QTimer::singleShot(0, shown, [shown] { hover(shown->key(5)); });
    return shown;
}

QWidget* dialerNoKeypad(ScreenFixture& fixture) { return dialer(fixture, false, "201"); }

QWidget* dialerRecents(ScreenFixture& fixture) {
    return withRecentsOpen(fixture, {
        {.contact = {.displayName = "Anna Smirnova"}, .number = {.number = "201"}},
        corvala::CallDetails::unknown("+79991234567", "example.test"),
        {.contact = {.displayName = longName}, .number = {.number = "5500"}},
        {.contact = {.displayName = russianName}, .number = {.number = "5501"}},
        {.contact = {.displayName = markupName}, .number = {.number = "5502"}},
        corvala::CallDetails::unknown(longNumber, "example.test"),
        {.contact = {.displayName = "Anna Petrova"}, .number = {.number = "300"}},
    });
}

QWidget* dialerRecentsEmpty(ScreenFixture& fixture) { return withRecentsOpen(fixture, {}); }

QWidget* dialerDropHover(ScreenFixture& fixture) {
    auto* shown = dialer(fixture, true, "201");
    QTimer::singleShot(0, shown, [shown] {
        // The event keeps only a pointer to this data, which is enough because sendEvent returns
        // after the event is handled. No leave or drop is sent afterwards, so nothing here ends
        // the drag.
        QMimeData dragged;
        dragged.setText(QStringLiteral("+7 (999) 123"));
        QDragEnterEvent enter(QPoint(40, 10), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&shown->numberField(), &enter);
    });
    return shown;
}

}  // namespace tour
