#include "app/shell/startup/test_input.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

#include "app/core/logging/app_log.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/components/safe_string_with_query.h"

namespace corvala {
namespace {

constexpr int retryMs = 50;

QStringList shownTexts(QWidget& widget);

// The texts the widget and the shown widgets in it show.
bool showsWithin(QWidget& widget, const QString& text) {
    if (shownTexts(widget).contains(text)) return true;
    const QList<QWidget*> inner = widget.findChildren<QWidget*>();
    return std::any_of(inner.begin(), inner.end(),
                       [&](QWidget* child) { return child->isVisible() && shownTexts(*child).contains(text); });
}

// The first visible and enabled widget of the name; with a text, the first
// of them that shows it (itself or within).
QWidget* readyWidget(const QString& name, const QString& text = {}) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == name && widget->isVisible() && widget->isEnabled() &&
            (text.isEmpty() || showsWithin(*widget, text))) {
            return widget;
        }
    }
    return nullptr;
}

QWidget* editIn(QWidget& target) {
    if (qobject_cast<QLineEdit*>(&target) || qobject_cast<QPlainTextEdit*>(&target)) return &target;
    if (auto* line = target.findChild<QLineEdit*>()) return line;
    return target.findChild<QPlainTextEdit*>();
}

void typeInto(QWidget& target, const QString& text) {
    QWidget* edit = editIn(target);
    if (!edit) return;
    edit->setFocus(Qt::OtherFocusReason);
    QMetaObject::invokeMethod(edit, "selectAll");
    for (const QChar character : text) {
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
    const QKeyCombination key = sequence[0];
    target.setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(&target, &release);
}

// The left button pressed and released at the point, as a mouse would.
void click(QWidget& target, QPointF at) {
    const QPointF global = target.mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    }
}

// A button is clicked; any other widget gets the left button pressed and
// released in its middle.
void click(QWidget& target) {
    if (auto* button = qobject_cast<QAbstractButton*>(&target)) {
        button->click();
        return;
    }
    click(target, QRectF(target.rect()).center());
}

// The row of that text of a shown list in the widget (itself one, or
// holding them); a null list when none lists it.
std::pair<QAbstractItemView*, QModelIndex> rowOf(QWidget& widget, const QString& text) {
    QList<QAbstractItemView*> lists = widget.findChildren<QAbstractItemView*>();
    if (auto* itself = qobject_cast<QAbstractItemView*>(&widget)) lists << itself;
    for (QAbstractItemView* list : lists) {
        if (!list->isVisible() || !list->model()) continue;
        const QAbstractItemModel& model = *list->model();
        for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = model.index(row, 0, list->rootIndex());
            if (model.data(index).toString() == text) return {list, index};
        }
    }
    return {nullptr, {}};
}

// Clicks the row of that text of a shown list in the widget; false when none lists it.
bool clickRow(QWidget& widget, const QString& text) {
    const auto [list, index] = rowOf(widget, text);
    if (!list) return false;
    list->scrollTo(index);
    click(*list->viewport(), list->visualRect(index).center());
    return true;
}

// Opens the widget's context menu as a right click in its middle would,
// and chooses the entry of that text; false while no such entry shows.
bool chooseFromMenu(QWidget& target, const QString& entry) {
    const QPoint middle = target.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, target.mapToGlobal(middle));
    QCoreApplication::sendEvent(&target, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    for (QAction* action : menu->actions()) {
        if (action->text() == entry) {
            menu->hide();
            action->trigger();
            return true;
        }
    }
    menu->hide();
    return false;
}

// The texts a widget shows: its window's title, a label's, a button's, a
// progress bar's, and a list's rows.
QStringList shownTexts(QWidget& widget) {
    QStringList texts;
    if (widget.isWindow()) texts << widget.windowTitle();
    if (auto* label = qobject_cast<QLabel*>(&widget)) texts << label->text();
    if (auto* label = qobject_cast<components::ElidedLabel*>(&widget)) texts << label->shownText();
    if (auto* label = qobject_cast<components::SafeTileQueryString*>(&widget)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) texts << button->text();
    if (auto* bar = qobject_cast<QProgressBar*>(&widget)) texts << bar->text();
    if (auto* list = qobject_cast<QAbstractItemView*>(&widget); list && list->model()) {
        const QAbstractItemModel& model = *list->model();
        for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
            texts << model.data(model.index(row, 0, list->rootIndex())).toString();
        }
    }
    return texts;
}

// Whether a shown widget of the name gives assistive technology the text as
// its name.
bool readsAloud(const QString& name, const QString& text) {
    const QList<QWidget*> widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [&](QWidget* widget) {
        return widget->objectName() == name && widget->isVisible() && widget->accessibleName() == text;
    });
}

bool isShown(const QString& text) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible()) continue;
        for (const QString& shown : shownTexts(*widget)) {
            if (shown.trimmed() == text) return true;
        }
    }
    return false;
}

// Pictures of the shown windows, the main window first, in the folder
// CORVALA_TEST_SHOTS names.
bool saveShots(const QString& name) {
    const QString folder = qEnvironmentVariable("CORVALA_TEST_SHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::ToolTip) continue;
        const QString file = ++count == 1 ? name : name + QLatin1Char('-') + QString::number(count);
        if (!window->grab().save(QDir(folder).filePath(file + QStringLiteral(".png")))) return false;
    }
    return true;
}

// The lines appended to a file since the last read; a line still being
// written waits for its end.
class InputFile {
public:
    explicit InputFile(QString path) : file_(std::move(path)) {}

    QStringList newLines() {
        if (!file_.isOpen() && !file_.open(QIODevice::ReadOnly)) return {};
        pending_ += file_.readAll();
        QStringList lines;
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
            pending_.remove(0, end + 1);
            if (!line.isEmpty()) lines << line;
        }
        return lines;
    }

private:
    QFile file_;
    QByteArray pending_;
};

// True once the step is done; false while what it needs is not there yet.
bool perform(const QString& step) {
    const QString action = step.section(' ', 0, 0);
    const QString name = step.section(' ', 1, 1);
    if (action == QLatin1String("see")) return isShown(step.section(' ', 1));
    if (action == QLatin1String("gone")) return !isShown(step.section(' ', 1));
    if (action == QLatin1String("reads")) return readsAloud(name, step.section(' ', 2));
    if (action == QLatin1String("shot")) {
        if (!saveShots(name)) logging::appLog().error("test input: cannot save the pictures of \"" + step.toStdString() + "\"");
        return true;
    }
    if (action == QLatin1String("choose")) {
        QWidget* target = readyWidget(name);
        return target && chooseFromMenu(*target, step.section(' ', 2));
    }
    const QString clickedText = action == QLatin1String("click") ? step.section(' ', 2) : QString();
    if (!clickedText.isEmpty()) {
        if (QWidget* holder = readyWidget(name); holder && clickRow(*holder, clickedText)) return true;
    }
    QWidget* target = readyWidget(name, clickedText);
    if (!target) return false;
    if (action == QLatin1String("listed")) return rowOf(*target, step.section(' ', 2)).first != nullptr;
    if (action == QLatin1String("type")) {
        typeInto(*target, step.section(' ', 2));
    } else if (action == QLatin1String("press")) {
        pressKey(*target, step.section(' ', 2));
    } else if (action == QLatin1String("click")) {
        click(*target);
    } else {
        logging::appLog().error("test input: cannot carry out \"" + step.toStdString() + "\"");
    }
    return true;
}

}  // namespace

void startTestInput(WindowType windowType) {
    const bool isMain = windowType == WindowType::main;
    const std::string variable =
        isMain ? "CORVALA_TEST_INPUT" : "CORVALA_TEST_INPUT_" + std::string(platform::enumName(windowType));
    const QString script = qEnvironmentVariable(variable.c_str());
    const QString inputFile = isMain ? qEnvironmentVariable("CORVALA_TEST_INPUT_FILE") : QString();
    if (script.isEmpty() && inputFile.isEmpty()) return;
    auto steps = std::make_shared<std::deque<QString>>();
    for (const QString& line : script.split('\n', Qt::SkipEmptyParts)) steps->push_back(line.trimmed());
    auto more = inputFile.isEmpty() ? nullptr : std::make_shared<InputFile>(inputFile);
    auto* timer = new QTimer(qApp);
    timer->setInterval(retryMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps, more] {
        if (more) {
            for (const QString& line : more->newLines()) steps->push_back(line);
        }
        if (steps->empty() || !perform(steps->front())) return;
        // Of a typing its verb and target only: a typed text may be a password.
        const QString& step = steps->front();
        const QString done = step.startsWith(QLatin1String("type ")) ? step.section(QLatin1Char(' '), 0, 1) : step;
        logging::appLog().error("test input done: " + done.toStdString());
        steps->pop_front();
        if (steps->empty() && !more) timer->deleteLater();
    });
    timer->start();
}

}  // namespace corvala
