#include "app/startup/test_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <memory>

#include "app/calls/main_screen.h"
#include "app/components/dialling.h"
#include "app/instance/instance_handles.h"
#include "app/logging/app_log.h"
#include "platform/state/scope.h"

namespace corvala {
namespace {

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
    edit->selectAll();
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(edit, &release);
    }
}

bool dialWhenSignedIn(platform::state::Scope& scope, const QString& number) {
    if (!scope.read(authorizationDataProvider) || readyWidget(QStringLiteral("loginButton"))) return false;
    scope.set(dialNumberProvider, number.toStdString());
    components::dialTypedNumber(scope);
    return true;
}

// True once the step is done; false while what it needs is not there yet.
bool perform(platform::state::Scope& scope, const QString& step) {
    const QString action = step.section(' ', 0, 0);
    const QString name = step.section(' ', 1, 1);
    if (action == QLatin1String("dial")) return dialWhenSignedIn(scope, name);
    QWidget* target = readyWidget(name);
    if (!target) return false;
    if (action == QLatin1String("type")) {
        typeInto(*target, step.section(' ', 2));
    } else if (auto* button = qobject_cast<QAbstractButton*>(target); button && action == QLatin1String("click")) {
        button->click();
    } else {
        logging::appLog().error("test input: cannot carry out \"" + step.toStdString() + "\"");
    }
    return true;
}

}  // namespace

void startTestInput(platform::state::Scope& scope) {
    const QString script = qEnvironmentVariable("CORVALA_TEST_INPUT");
    if (script.isEmpty()) return;
    auto steps = std::make_shared<std::deque<QString>>();
    for (const QString& line : script.split('\n', Qt::SkipEmptyParts)) steps->push_back(line.trimmed());
    auto* timer = new QTimer(qApp);
    timer->setInterval(retryMs);
    QObject::connect(timer, &QTimer::timeout, timer, [&scope, timer, steps] {
        if (!perform(scope, steps->front())) return;
        // The verb and its target only: a typed text may be a password.
        const QString done = steps->front().section(QLatin1Char(' '), 0, 1);
        logging::appLog().error("test input done: " + done.toStdString());
        steps->pop_front();
        if (steps->empty()) timer->deleteLater();
    });
    timer->start();
}

}  // namespace corvala
