/*
 * Sets up the logging of one window and takes it down again. Construction chooses a filter by
 * window kind, installs a logger that uses it, then routes Qt's messages and the REST client's
 * lines into that logger. The logger, the sink's level test and the main window's settings watch
 * share the one filter, so a changed level reaches them together.
 */
#include "app/session/instance/window_logging.h"

#include <QString>

#include "app/core/box_store/box.h"
#include "app/core/logging/window_log.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/stored_settings.h"
#include "nimbo_api/client/api_log.h"

namespace corvala {
namespace {

using logging::CorvalaLogFilter;

std::shared_ptr<CorvalaLogFilter> filterFor(WindowType windowType) {
    return std::make_shared<CorvalaLogFilter>(windowType == WindowType::main ? CorvalaLogFilter::Scope::mainWindow
                                                                             : CorvalaLogFilter::Scope::childWindow);
}

std::unique_ptr<logging::Logger> loggerFor(const AppInstance& instance,
                                           std::shared_ptr<const logging::LogFilter> filter) {
    // A chat window's logger gets the name "ui-chat".
    const std::string name = "ui-" + std::string(platform::enumName(instance.windowConfig().windowType));
    return std::make_unique<logging::Logger>(
        std::move(filter), logging::LinePrinter(logging::LinePrinter::consoleSupportsColours()),
        std::make_unique<logging::LogStorageOutput>(instance.appStorage().appLogs, name));
}

// Qt's messages are the records of the general logging facility: written at
// debug level with their text only, whatever their own level.
void forwardQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    // Qt may emit a message while no logger is installed; such a message is dropped.
    if (logging::hasAppLog()) logging::appLog().debug(message.toStdString());
}

// The REST client's lines are the window's, under its filter and into its file.
void forwardApiLine(nimbo::LogLevel level, std::string_view line) {
    switch (level) {
        case nimbo::LogLevel::debug:
            logging::appLog().debug(line);
            return;
        case nimbo::LogLevel::info:
            logging::appLog().info(line);
            return;
        case nimbo::LogLevel::warning:
            logging::appLog().warning(line);
            return;
        case nimbo::LogLevel::error:
            logging::appLog().error(line);
            return;
    }
}

}  // namespace

// Members are built in the order the class declares them, so the logger is installed before Qt's
// messages are redirected to it.
WindowLogging::WindowLogging(const AppInstance& instance)
    : filter_(filterFor(instance.windowConfig().windowType)),
      installation_(loggerFor(instance, filter_)),
      previousHandler_(qInstallMessageHandler(forwardQtMessage)) {
    // The test holds the filter itself and so follows later level changes. Levels other than debug
    // pass it unasked.
    nimbo::ApiLog::setSink(forwardApiLine, [filter = filter_](nimbo::LogLevel level) {
        return level != nimbo::LogLevel::debug || filter->shouldLog({.level = logging::Level::debug});
    });
    if (instance.windowConfig().windowType != WindowType::main) return;
    store::Box& settings = instance.settings();
    // Applied once directly, so the stored level counts before any change to it. With none stored,
    // the filter is given an empty optional.
    filter_->setLogLevel(storedLogLevel(settings));
    // The callback reads the setting afresh and ignores the event's content. It refers to the box,
    // which must outlive the subscription.
    logLevelWatch_ = settings.watch(
        [filter = filter_, &settings](const store::BoxEvent&) { filter->setLogLevel(storedLogLevel(settings)); },
        {"logLevel"});
}

WindowLogging::~WindowLogging() {
    // This body runs before the members are destroyed, so both sources are detached while the
    // logger still exists. forwardApiLine() relies on that, as it does not check for a logger.
    nimbo::ApiLog::setSink(nullptr);
    qInstallMessageHandler(previousHandler_);
}

std::unique_ptr<WindowLogging> initLogger(const AppInstance& instance) {
    return std::make_unique<WindowLogging>(instance);
}

}  // namespace corvala
