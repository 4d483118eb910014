// The window logger: which levels a window writes, the line it writes, and
// the file it appends to.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/core/logging/window_log.h"
#include "tests/app/core/box_store/store_test_support.h"

namespace logging {
namespace {

using store::TempFolder;
using testing::ElementsAre;

// Strips the line ends; a file that cannot be opened gives an empty list.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A pipe standing in for the console.
class Console {
public:
    // Non-blocking, because drain() reads until the pipe is empty while the write end is still
    // open in this process; a blocking read would then wait forever.
    Console() { EXPECT_EQ(::pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Console() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int fd() const { return fds_[1]; }
    // Takes the text out of the pipe, so a second call returns just what was written since. The
    // loop ends when read() finds nothing and returns -1.
    std::string drain() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        return text;
    }

private:
    int fds_[2]{-1, -1};
};

// The logger owns its output, so the lines go into a vector of the test, which has to outlive the
// logger.
class Recorded final : public LogOutput {
public:
    explicit Recorded(std::vector<std::string>& lines) : lines_(lines) {}
    void output(const std::vector<std::string>& lines) override {
        lines_.insert(lines_.end(), lines.begin(), lines.end());
    }

private:
    std::vector<std::string>& lines_;
};

class Failing final : public LogOutput {
public:
    void output(const std::vector<std::string>&) override { throw std::runtime_error("disk full"); }
};

TEST(CorvalaLogFilter, MainWindowWritesLevelsUpToTheStoredLogLevel) {
    struct Case {
        std::optional<std::int64_t> stored;
        std::set<Level> written;
    };
    using enum Level;
    // Level 4 still leaves out wtf, which 5 alone lets through, and 1 is as silent as 0. Values
    // outside 0 to 5, such as 6 and -1, act like an absent one: warnings and errors are written.
    const Case cases[] = {
        {std::nullopt, {warning, error}},
        {0, {}},
        {1, {}},
        {2, {error}},
        {3, {warning, error}},
        {4, {info, warning, error}},
        {5, {verbose, debug, info, warning, error, wtf}},
        {6, {warning, error}},
        {-1, {warning, error}},
    };
    for (const auto& c : cases) {
        CorvalaLogFilter filter(CorvalaLogFilter::Scope::mainWindow);
        filter.setLogLevel(c.stored);
        std::set<Level> written;
        for (Level level : {verbose, debug, info, warning, error, wtf}) {
            if (filter.shouldLog({.level = level})) written.insert(level);
        }
        EXPECT_EQ(written, c.written) << "logLevel " << (c.stored ? std::to_string(*c.stored) : "absent");
    }
}

TEST(CorvalaLogFilter, ChildWindowsWriteEverythingWhateverTheLogLevel) {
    CorvalaLogFilter filter(CorvalaLogFilter::Scope::childWindow);
    // The level that silences the main window completely.
    filter.setLogLevel(0);
    for (Level level : {Level::verbose, Level::debug, Level::info, Level::error}) {
        EXPECT_TRUE(filter.shouldLog({.level = level})) << platform::enumText(level);
    }
}

TEST(LinePrinter, LineIsLabelTimeAndMessageWithOptionalColouredLabel) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // These microseconds since the epoch are 09:15:02.123456 on 2024-03-01 in UTC. The line shows
    // local time without a zone, so the time zone is set first.
    const auto time = std::chrono::system_clock::time_point(std::chrono::microseconds(1709284502123456));
    const LogEvent event{.level = Level::error, .message = "lang set to ru", .time = time};

    EXPECT_EQ(LinePrinter(false).line(event), "[E] TIME: 2024-03-01T09:15:02.123456 lang set to ru");
    // The colour is reset right after the label, so the time and the message stay plain. The debug
    // label below has no colour even with colours on.
    EXPECT_EQ(LinePrinter(true).line(event),
              "\x1b[38;5;196m[E]\x1b[0m TIME: 2024-03-01T09:15:02.123456 lang set to ru");
    EXPECT_EQ(LinePrinter(true).line({.level = Level::debug, .message = "x", .time = time}),
              "[D] TIME: 2024-03-01T09:15:02.123456 x");
    const std::pair<Level, const char*> labels[] = {{Level::verbose, "[V]"}, {Level::info, "[I]"},
                                                    {Level::warning, "[W]"}, {Level::wtf, "[WTF]"}};
    for (const auto& [level, label] : labels) EXPECT_EQ(LinePrinter::label(level), label);
}

// Messages quote outside text (SIP bodies, server replies): its line breaks
// must not begin lines of their own, which a reader of the file would take
// for events.
TEST(LinePrinter, LineBreaksInTheMessageStayOnItsLine) {
    const LogEvent event{.level = Level::debug, .message = "got <a>\r\n</a>\nend"};
    EXPECT_THAT(LinePrinter(false).line(event), testing::EndsWith(" got <a>\\r\\n</a>\\nend"));
}

// Nor does anything in it reach a terminal as a command, and a message that
// quotes a whole body by mistake is cut.
TEST(LinePrinter, ControlBytesAreEscapedAndAnOverlongMessageCut) {
    // Holds a clear-screen sequence, a window title sequence ended by a bell, and U+202E, which
    // reverses the direction of text. The last is three bytes in UTF-8 but is escaped as one
    // character.
    const LogEvent hostile{.level = Level::warning, .message = "X-Info \x1b[2J\x1b]0;t\x07 \xe2\x80\xae"};
    EXPECT_THAT(LinePrinter(true).line(hostile), testing::EndsWith(" X-Info \\x1b[2J\\x1b]0;t\\x07 \\u202e"));
    const LogEvent whole{.level = Level::debug, .message = std::string(1 << 20, 'b')};
    const std::string line = LinePrinter(false).line(whole);
    // The 100 bytes leave room for the label, the time and the note of the size, which come on top
    // of the message.
    EXPECT_LT(line.size(), LinePrinter::longestMessage + 100);
    EXPECT_THAT(line, testing::EndsWith("... (1048576 bytes)"));
}

TEST(Excerpt, CutsLongTextsBeforeACharacterNamesTheirSizeAndEscapesControls) {
    const std::string cyrillic = "\xD0\xB4\xD0\xB0";  // "да", two bytes a letter
    // The limit is 4 bytes of the original text. In "x" with two Cyrillic letters it falls inside
    // the second letter, so the cut moves back to byte 3; with the letters first, both fit
    // exactly. The escape character counts as one byte, although it is written as four characters,
    // and "a\nb" is escaped without being cut.
    const std::pair<std::string, std::string> cases[] = {
        {"four", "four"},
        {"abcdef", "abcd... (6 bytes)"},
        {"x" + cyrillic, "x\xD0\xB4... (5 bytes)"},
        {cyrillic + "x", cyrillic + "... (5 bytes)"},
        {"\x1b[2J!", "\\x1b[2J... (5 bytes)"},
        {"a\nb", "a\\nb"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(excerpt(text, 4), expected) << text;
}

TEST(Logger, WritesWhatTheFilterPassesAndListsAsJson) {
    std::vector<std::string> lines;
    // Shared with the logger, so that the level can be changed while the logger is in use. Until
    // then no level is stored, and info is held back.
    auto filter = std::make_shared<CorvalaLogFilter>(CorvalaLogFilter::Scope::mainWindow);
    Logger logger(filter, LinePrinter(false), std::make_unique<Recorded>(lines));

    logger.error("shown");
    logger.info("hidden at 3");
    filter->setLogLevel(5);
    logger.debug(std::vector<std::string>{"a", "b"});

    // Stops the test here, since the lines are then read by index.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], testing::StartsWith("[E] TIME: "));
    EXPECT_THAT(lines[0], testing::EndsWith(" shown"));
    EXPECT_THAT(lines[1], testing::EndsWith(R"( ["a","b"])"));
}

TEST(Logger, AFailingOutputDropsTheEventWithoutThrowing) {
    // The child window scope lets the event through to the failing output, whose exception the
    // logger turns into a line on stderr.
    Logger logger(std::make_shared<CorvalaLogFilter>(CorvalaLogFilter::Scope::childWindow), LinePrinter(false),
                  std::make_unique<Failing>());
    testing::internal::CaptureStderr();
    logger.error("lost");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "log event dropped: disk full\n");
}

TEST(AppLog, ExistsOnlyWhileInstalledAndOnlyOnce) {
    EXPECT_THROW(appLog(), std::logic_error);
    std::vector<std::string> lines;
    // Builds a new logger on each call, because an installation takes over the one it is given.
    auto make = [&] {
        return std::make_unique<Logger>(std::make_shared<CorvalaLogFilter>(CorvalaLogFilter::Scope::childWindow),
                                        LinePrinter(false), std::make_unique<Recorded>(lines));
    };
    {
        // The installation lasts until the end of this block. The refused second one must leave it
        // in place, and its destructor then removes the logger.
        AppLogInstallation installation(make());
        appLog().info("installed");
        EXPECT_THROW(AppLogInstallation second(make()), std::logic_error);
    }
    EXPECT_FALSE(hasAppLog());
    EXPECT_EQ(lines.size(), 1u);
}

TEST(LogStorageOutput, AppendsToTheFileAcrossRestartsAndJoinsLinesForTheConsole) {
    TempFolder logs;
    Console console;
    {
        // The inner block closes the file before it is opened again, as a restart would.
        LogStorageOutput output(logs.path(), "ui-main", console.fd());
        output.output({"first"});
    }
    LogStorageOutput reopened(logs.path(), "ui-main", console.fd());
    reopened.output({"second", "third"});

    EXPECT_EQ(reopened.path(), logs.path() / "ui-main.log");
    EXPECT_THAT(linesOf(reopened.path()), ElementsAre("first", "second", "third"));
    // The file gets one line for each string, but the console one line for each event, its strings
    // joined by "|".
    EXPECT_EQ(console.drain(), "first\nsecond|third\n");
    struct stat status {};
    ASSERT_EQ(::stat(reopened.path().c_str(), &status), 0);
    // The mask removes the file type bits, which st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// The log holds SIP addresses and chat texts: a file left readable by others
// (by an older build, a copy, a umask) is closed to them when opened.
TEST(LogStorageOutput, TheFileIsTheOwnersAloneWhateverItsModeWas) {
    Console console;
    // 0 stands for no earlier file, so the first round checks the mode of a newly created one.
    for (const mode_t before : {mode_t{0}, mode_t{0644}, mode_t{0666}}) {
        TempFolder logs;
        const auto file = logs.path() / "ui-main.log";
        if (before != 0) {
            // The temporary stream is closed at the end of this statement, so the content is
            // written before the mode is changed.
            std::ofstream(file) << "old\n";
            ::chmod(file.c_str(), before);
        }
        LogStorageOutput output(logs.path(), "ui-main", console.fd());
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << "was " << std::oct << before;
    }
}

// The file never truncated grew without end; it is rotated by size, keeping
// its name and a few earlier ones, also for windows that share it.
TEST(LogStorageOutput, AFullFileIsRotatedKeepingAFewAndSharersFollow) {
    TempFolder logs;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Two 9-byte events fill a file.
    const LogRotation rotation{.maxBytes = 18, .keptFiles = 2};
    LogStorageOutput first(logs.path(), "ui-chat", devNull, rotation);
    LogStorageOutput second(logs.path(), "ui-chat", devNull, rotation);
    // The first writer rotates before events 3 and 5. The second opened its file before both
    // rotations, yet event 6 has to land beside event 5. Event 7 rotates once more, and the file
    // with events 1 and 2 is dropped.
    for (const char* event : {"event 1.", "event 2.", "event 3.", "event 4.", "event 5."}) first.output({event});
    second.output({"event 6."});
    first.output({"event 7."});

    const std::string file = (logs.path() / "ui-chat.log").string();
    EXPECT_THAT(linesOf(file), ElementsAre("event 7."));
    EXPECT_THAT(linesOf(file + ".1"), ElementsAre("event 5.", "event 6.")) << "the sharer followed the rotation";
    EXPECT_THAT(linesOf(file + ".2"), ElementsAre("event 3.", "event 4."));
    EXPECT_FALSE(std::filesystem::exists(file + ".3"));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The file created by a rotation has to be private as well, not just the one opened first.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ::close(devNull);
}

TEST(LogStorageOutput, AFileThatCannotBeOpenedLeavesTheConsole) {
    TempFolder logs;
    Console console;
    // Has to start before the output is built, because the constructor itself reports the failure.
    testing::internal::CaptureStderr();
    // The folder does not exist; the constructor neither creates it nor throws.
    LogStorageOutput output(logs.path() / "missing", "ui-chat", console.fd());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("cannot open the log file"));
    EXPECT_FALSE(output.isOpen());
    output.output({"still shown"});
    EXPECT_EQ(console.drain(), "still shown\n");
}

// Chat windows are separate processes appending to one file; each event is
// one write() on its own descriptor, so lines never mix.
TEST(LogStorageOutput, WritersSharingAFileNeverSplitALine) {
    TempFolder logs;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Four writers with 303 bytes a line make about 2.4 MB. The default rotation has to allow that
    // much in one file, or the count below would fall short.
    constexpr int perWriter = 2000;
    const std::string padding(300, 'x');
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        // The number is captured by value because the loop goes on changing it; the rest may be
        // references, since the threads are joined before those variables go. Each thread opens
        // its own output, as a separate process would.
        writers.emplace_back([&, writer] {
            LogStorageOutput output(logs.path(), "ui-chat", devNull);
            for (int i = 0; i < perWriter; ++i) output.output({std::to_string(writer) + ":" + padding});
        });
    }
    // The writers have to be finished before the console descriptor is closed and the file is
    // read.
    for (auto& writer : writers) writer.join();
    ::close(devNull);

    const auto lines = linesOf(logs.path() / "ui-chat.log");
    ASSERT_EQ(lines.size(), 4u * perWriter);
    // A line mixed from two events would hold something other than the padding after its first
    // colon. Without a colon, find() gives npos, and adding 1 wraps to 0, so the whole line is
    // compared.
    for (const auto& line : lines) ASSERT_EQ(line.substr(line.find(':') + 1), padding) << line;
}

}  // namespace
}  // namespace logging
