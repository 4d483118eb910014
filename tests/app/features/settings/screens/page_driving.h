#pragma once

// Driving the settings pages as a user would: the alert texts and buttons of
// a window, and mouse drags delivered to one widget.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QWidget>

#include "app/features/settings/screens/draggable_codecs.h"

namespace corvala {

inline QStringList alertTexts(QWidget& window) {
    QStringList texts;
    for (auto* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        texts << (label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                      : label->text());
    }
    return texts;
}

// Clicks the visible button of the window that reads `text`; false when none does.
inline bool clickButton(QWidget& window, const QString& text) {
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text() == text) {
            button->click();
            return true;
        }
    }
    return false;
}

// One mouse event with the left button, at a point of the widget.
inline void mouse(QWidget& widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Drags the row at `from` by its handle to the gap before the row at
// `toGap` (the number of rows for the end) and drops it there.
inline void dragCodec(settings_pages::DraggableCodecs& list, int from, int toGap) {
    list.layout()->activate();
    const auto rows = list.rows();
    QWidget& handle = rows.at(from)->handle();
    const auto at = [&](int gap) {
        const int y = gap < static_cast<int>(rows.size()) ? rows[gap]->geometry().top() + 2
                                                          : rows.back()->geometry().bottom() + 4;
        return handle.mapFrom(&list, QPoint(handle.mapTo(&list, QPoint(4, 4)).x(), y));
    };
    mouse(handle, QEvent::MouseButtonPress, QPoint(4, 4));
    mouse(handle, QEvent::MouseMove, at(toGap));
    mouse(handle, QEvent::MouseButtonRelease, at(toGap));
}

}  // namespace corvala
