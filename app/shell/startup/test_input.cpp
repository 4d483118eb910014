#include "app/shell/startup/test_input.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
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
#include <chrono>
#include <deque>
#include <memory>
#include <string>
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

// Shown, enabled and laid out: a widget that has no size yet would drop
// a click in its middle.
bool isReady(const QWidget& widget) {
    return widget.isVisible() && widget.isEnabled() && !widget.rect().isEmpty();
}

// The first ready widget of the name; with a text, the first of them that
// shows it (itself or within).
QWidget* readyWidget(const QString& name, const QString& text = {}) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == name && isReady(*widget) && (text.isEmpty() || showsWithin(*widget, text))) {
            return widget;
        }
    }
    return nullptr;
}

// Why no widget of the name is ready, for the log.
std::string unreadyWidgets(const QString& name) {
    int count = 0, hidden = 0, disabled = 0, unsized = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() != name) continue;
        ++count;
        if (!widget->isVisible()) {
            ++hidden;
        } else if (!widget->isEnabled()) {
            ++disabled;
        } else if (widget->rect().isEmpty()) {
            ++unsized;
        }
    }
    if (count == 0) return "no widget is named " + name.toStdString();
    return std::to_string(count) + " widget(s) named " + name.toStdString() + ": " + std::to_string(hidden) +
           " hidden, " + std::to_string(disabled) + " disabled, " + std::to_string(unsized) + " without a size";
}

QWidget* editIn(QWidget& target) {
    if (qobject_cast<QLineEdit*>(&target) || qobject_cast<QPlainTextEdit*>(&target)) return &target;
    if (auto* line = target.findChild<QLineEdit*>()) return line;
    return target.findChild<QPlainTextEdit*>();
}

// False when the widget holds no line or text edit.
bool typeInto(QWidget& target, const QString& text) {
    QWidget* edit = editIn(target);
    if (!edit) return false;
    edit->setFocus(Qt::OtherFocusReason);
    QMetaObject::invokeMethod(edit, "selectAll");
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(edit, &release);
    }
    return true;
}

// Presses and releases the key (a name as in "Return" or "Escape") on the
// widget; as from the keyboard, a key it leaves goes on to its parents.
// False when the name is no key's.
bool pressKey(QWidget& target, const QString& keyName) {
    const QKeySequence sequence = QKeySequence::fromString(keyName);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown) return false;
    const QKeyCombination key = sequence[0];
    target.setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(&target, &release);
    return true;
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
    const QRect row = list->visualRect(index) & list->viewport()->rect();
    if (row.isEmpty()) return false;  // not laid out yet
    click(*list->viewport(), QRectF(row).center());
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

// What became of a step: done, still waiting for what it needs (and why),
// or impossible (and why).
struct Outcome {
    enum class Kind { done, waiting, failed };
    Kind kind;
    std::string why{};

    static Outcome done() { return {Kind::done}; }
    static Outcome waiting(std::string why) { return {Kind::waiting, std::move(why)}; }
    static Outcome failed(std::string why) { return {Kind::failed, std::move(why)}; }
};

Outcome performOn(QWidget& target, const QString& action, const QString& argument) {
    if (action == QLatin1String("listed")) {
        return rowOf(target, argument).first ? Outcome::done() : Outcome::waiting("no shown list has that row");
    }
    if (action == QLatin1String("type")) {
        return typeInto(target, argument) ? Outcome::done() : Outcome::failed("it holds no line or text edit");
    }
    if (action == QLatin1String("press")) {
        return pressKey(target, argument) ? Outcome::done() : Outcome::failed("no key is named that");
    }
    click(target);
    return Outcome::done();
}

Outcome perform(const QString& step) {
    const QString action = step.section(' ', 0, 0);
    const QString name = step.section(' ', 1, 1);
    const QString argument = step.section(' ', 2);
    if (action == QLatin1String("see")) {
        return isShown(step.section(' ', 1)) ? Outcome::done() : Outcome::waiting("no shown widget shows that text");
    }
    if (action == QLatin1String("reads")) {
        return readsAloud(name, argument) ? Outcome::done()
                                          : Outcome::waiting("no shown widget of that name reads that text");
    }
    if (action == QLatin1String("gone")) {
        if (isShown(step.section(' ', 1))) return Outcome::waiting("a shown widget still shows that text");
        return Outcome::done();
    }
    if (action == QLatin1String("shot")) {
        // Pictures are for looking at later: the walk goes on without them.
        if (!saveShots(name)) {
            logging::appLog().error("test input: cannot save the pictures of \"" + step.toStdString() + "\"");
        }
        return Outcome::done();
    }
    const QStringList acting{"choose", "click", "listed", "press", "type"};
    if (!acting.contains(action)) return Outcome::failed("no such verb");
    if (action == QLatin1String("choose")) {
        QWidget* target = readyWidget(name);
        if (!target) return Outcome::waiting(unreadyWidgets(name));
        if (chooseFromMenu(*target, argument)) return Outcome::done();
        return Outcome::waiting("its context menu has no such entry");
    }
    const QString clickedText = action == QLatin1String("click") ? argument : QString();
    if (!clickedText.isEmpty()) {
        if (QWidget* holder = readyWidget(name); holder && clickRow(*holder, clickedText)) return Outcome::done();
    }
    QWidget* target = readyWidget(name, clickedText);
    if (!target) {
        return Outcome::waiting(clickedText.isEmpty() ? unreadyWidgets(name)
                                                      : unreadyWidgets(name) + ", or none shows that text");
    }
    return performOn(*target, action, argument);
}

// How long a step may wait for what it needs: CORVALA_TEST_INPUT_PATIENCE
// seconds, 120 without it. At a quarter of it the log says what it waits
// for; at its end the step fails.
std::chrono::milliseconds patience() {
    bool valid = false;
    const int seconds = qEnvironmentVariableIntValue("CORVALA_TEST_INPUT_PATIENCE", &valid);
    return std::chrono::seconds(valid && seconds > 0 ? seconds : 120);
}

// Of a typing its verb and target only: a typed text may be a password.
std::string shown(const QString& step) {
    return (step.startsWith(QLatin1String("type ")) ? step.section(QLatin1Char(' '), 0, 1) : step).toStdString();
}

// The steps in order, each retried until done; a step that fails or waits
// beyond the patience ends the input, loudly.
class StepRunner {
public:
    explicit StepRunner(std::shared_ptr<InputFile> more) : more_(std::move(more)), patience_(patience()) {}

    void add(const QString& step) { steps_.push_back(step); }
    // False once nothing more will come.
    bool tick() {
        if (more_) {
            for (const QString& line : more_->newLines()) add(line);
        }
        if (stopped_ || steps_.empty()) return !stopped_ && more_;
        if (!waiting_.isValid()) waiting_.start();
        const QString& step = steps_.front();
        const Outcome outcome = perform(step);
        const auto waited = std::chrono::milliseconds(waiting_.elapsed());
        if (outcome.kind == Outcome::Kind::waiting && waited < patience_) {
            if (!warned_ && waited >= patience_ / 4) {
                warned_ = true;
                logging::appLog().error("test input: still waiting for \"" + shown(step) + "\": " + outcome.why);
            }
            return true;
        }
        if (outcome.kind != Outcome::Kind::done) {
            const std::string reason = outcome.kind == Outcome::Kind::failed ? "cannot carry out" : "gave up on";
            logging::appLog().error("test input: " + reason + " \"" + shown(step) + "\": " + outcome.why + "; " +
                                    std::to_string(steps_.size() - 1) +
                                    " later step(s) and any further ones left undone");
            stopped_ = true;
            steps_.clear();
            return false;
        }
        logging::appLog().error("test input done: " + shown(step));
        steps_.pop_front();
        waiting_.invalidate();
        warned_ = false;
        return !steps_.empty() || more_;
    }

private:
    std::shared_ptr<InputFile> more_;
    std::chrono::milliseconds patience_;
    std::deque<QString> steps_;
    QElapsedTimer waiting_;
    bool warned_ = false;
    bool stopped_ = false;
};

}  // namespace

void startTestInput(WindowType windowType) {
    const bool isMain = windowType == WindowType::main;
    const std::string variable =
        isMain ? "CORVALA_TEST_INPUT" : "CORVALA_TEST_INPUT_" + std::string(platform::enumName(windowType));
    const QString script = qEnvironmentVariable(variable.c_str());
    const QString inputFile = isMain ? qEnvironmentVariable("CORVALA_TEST_INPUT_FILE") : QString();
    if (script.isEmpty() && inputFile.isEmpty()) return;
    auto more = inputFile.isEmpty() ? nullptr : std::make_shared<InputFile>(inputFile);
    auto runner = std::make_shared<StepRunner>(more);
    for (const QString& line : script.split('\n', Qt::SkipEmptyParts)) runner->add(line.trimmed());
    auto* timer = new QTimer(qApp);
    timer->setInterval(retryMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, runner] {
        if (!runner->tick()) timer->deleteLater();
    });
    timer->start();
}

}  // namespace corvala
