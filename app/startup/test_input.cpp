/*
 * Drives the widgets from a script in an environment variable. startTestInput splits it into steps
 * and starts a timer; each tick hands the front step to perform, which finds the target and types,
 * presses or clicks. A step whose widget is not ready stays at the front and is tried again on the
 * next tick, without a limit, so later steps wait behind it.
 */
#include "app/startup/test_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <memory>

#include "app/logging/app_log.h"

namespace corvala {
namespace {

// At most one step runs per tick, so the program has about this long to react between steps.
constexpr int retryMs = 50;

QWidget* readyWidget(const QString& name) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == name && widget->isVisible() && widget->isEnabled()) return widget;
    }
    return nullptr;
}

void typeInto(QWidget& target, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(&target);
    if (!edit) edit = target.findChild<QLineEdit*>();
    if (!edit) return;
    edit->setFocus(Qt::OtherFocusReason);
    // With the old text selected the first key replaces it: "xy" typed over "abc" leaves "xy".
    edit->selectAll();
    for (const QChar character : text) {
        // QLineEdit inserts the event's text, so the key code need not match the character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(edit, &release);
    }
}

// Presses and releases the key (a name as in "Return" or "Escape") on the
// widget; as from the keyboard, a key it leaves goes on to its parents.
void pressKey(QWidget& target, const QString& keyName) {
    const QKeySequence sequence = QKeySequence::fromString(keyName);
    if (sequence.isEmpty()) return;
    const Qt::Key key = sequence[0].key();
    target.setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &release);
}

// True once the step is done; false while what it needs is not there yet.
bool perform(const QString& step) {
    // "type field a b" gives "type", "field" and, from section 2 on, "a b", so TEXT may hold
    // blanks.
    const QString action = step.section(' ', 0, 0);
    const QString name = step.section(' ', 1, 1);
    QWidget* target = readyWidget(name);
    if (!target) return false;
    if (action == QLatin1String("type")) {
        typeInto(*target, step.section(' ', 2));
    } else if (action == QLatin1String("press")) {
        pressKey(*target, step.section(' ', 2));
    } else if (auto* button = qobject_cast<QAbstractButton*>(target); button && action == QLatin1String("click")) {
        button->click();
    } else {
        // Counts as finished, since trying again could not help; false would hold up the steps
        // behind it.
        logging::appLog().error("test input: cannot carry out \"" + step.toStdString() + "\"");
    }
    return true;
}

}  // namespace

void startTestInput() {
    const QString script = qEnvironmentVariable("CORVALA_TEST_INPUT");
    if (script.isEmpty()) return;
    // Shared because the queue must outlive this function; the timer's lambda holds it until the
    // timer is deleted.
    auto steps = std::make_shared<std::deque<QString>>();
    for (const QString& line : script.split('\n', Qt::SkipEmptyParts)) steps->push_back(line.trimmed());
    auto* timer = new QTimer(qApp);
    timer->setInterval(retryMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
        if (!perform(steps->front())) return;
        // The verb and its target only: a typed text may be a password.
        const QString done = steps->front().section(QLatin1Char(' '), 0, 1);
        logging::appLog().error("test input done: " + done.toStdString());
        steps->pop_front();
        if (steps->empty()) timer->deleteLater();
    });
    timer->start();
}

}  // namespace corvala
