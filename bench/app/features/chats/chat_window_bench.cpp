// A chat window with a chat of 10,000 messages (offscreen platform):
// - from the chat's request text (as the window receives it) to its first
//   painted page, which shows the newest messages, and the share of reading
//   the request;
// - scrolling a page at a time from the newest to the oldest end, each step
//   painted, reporting the slowest frame.
// Goals: the first page within 50 ms, no frame over 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/features/chats/screens/chat_page.h"
#include "app/features/chats/screens/chat_view.h"
#include "platform/overlays/alert_host.h"
#include "tests/app/features/chats/screens/chat_window_fixture.h"

namespace {

using namespace corvala;
using corvala::baseMs;
using corvala::chatMessage;
using corvala::minuteMs;

constexpr int messageCount = 10000;

// Texts of every length a chat has: a word, a sentence, a paragraph that
// wraps, a link, a few emoji.
std::string textOf(int i) {
    switch (i % 5) {
        case 0: return "ok";
        case 1: return "Message " + std::to_string(i) + ": see you at the call after lunch.";
        case 2: return "Could you send me the report for the last quarter, with the figures by region and the "
                       "notes from the review meeting? I need it before " + std::to_string(i % 24) + ":00.";
        case 3: return "https://example.test/tickets/" + std::to_string(i);
        default: return "👍🙂";
    }
}

// The chat's JSON as the main window sends it: newest first, all read; runs
// of messages a minute apart and a pause of an hour every 40.
std::string requestText() {
    ChatState state("7");
    for (int i = messageCount; i >= 1; --i) {
        const std::int64_t at = baseMs + i * minuteMs + (i / 40) * 60 * minuteMs;
        state.messageHistory.push_back(
            chatMessage("m" + std::to_string(i), i % 3 == 0 ? "101" : "7", at, textOf(i), i));
    }
    return state.toJson().dump();
}

// A chat window's scope as its start fills it: the link to window 0 and the
// chat window 0 sent (the latest received).
struct ChatWindowScope {
    test_support::FakeMainWindow link;
    std::optional<ChatState> received;
    test_support::ScreenFixture screen{test_support::SignedIn::user, "en",
                               {mainWindowLinkProvider.overrideWithValue(
                                    std::shared_ptr<MainWindowLink>(&link, [](MainWindowLink*) {})),
                                chatStateProvider("7").overrideWith([this](platform::state::Ref& ref) {
                                    return std::make_shared<ChatStateNotifier>(ref, *received);
                                })}};
};

// The window of the chat page, as a chat window's root holds it.
struct ChatWindowOnScreen {
    explicit ChatWindowOnScreen(ChatWindowScope& chat, const std::string& request) {
        chat.received = ChatState::fromJsonText(request);
        platform::state::Scope& scope = chat.screen.scope();
        scope.invalidate(chatStateProvider(chat.received->id));
        scope.invalidate(chatConversationProvider(chat.received->id));
        scope.set(chatContactProvider, ann());
        page = new ChatPage(chat.received->id, scope, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        platform::overlays::AlertHost::install(window);
        window.setFixedSize(400, 600);
        window.show();
    }

    ChatView& view() { return page->view(); }
    // The newest message's row is laid out and inside the view.
    bool showsNewest() {
        const int rows = view().model()->rowCount();
        const QRect last = view().visualRect(view().model()->index(rows - 1, 0));
        return last.isValid() && view().viewport()->rect().contains(last.bottomLeft());
    }
    // Runs the window's events until the newest message is in sight, then
    // paints; false when it never came in sight (within a bound of 10 s).
    bool paintNewestPage() {
        QElapsedTimer bound;
        bound.start();
        while (!showsNewest()) {
            if (bound.elapsed() > 10000) return false;
            QApplication::processEvents();
        }
        window.repaint();
        return true;
    }

    QWidget window;
    ChatPage* page = nullptr;
};

// The share of reading the request: its JSON to the chat's records.
void requestRead(benchmark::State& run) {
    const std::string request = requestText();
    for (auto _ : run) {
        benchmark::DoNotOptimize(ChatState::fromJsonText(request));
    }
}
BENCHMARK(requestRead)->Unit(benchmark::kMillisecond)->Iterations(10);

void requestToFirstPaintedPage(benchmark::State& run) {
    ChatWindowScope chat;
    const std::string request = requestText();
    for (auto _ : run) {
        auto shown = std::make_unique<ChatWindowOnScreen>(chat, request);
        if (!shown->paintNewestPage()) return run.SkipWithError("the newest message never came in sight");
        run.PauseTiming();
        shown.reset();
        QApplication::processEvents();
        run.ResumeTiming();
    }
    run.counters["request MiB"] = static_cast<double>(request.size()) / (1024.0 * 1024.0);
}
BENCHMARK(requestToFirstPaintedPage)->Unit(benchmark::kMillisecond)->Iterations(10);

void scrollNewestToOldest(benchmark::State& run) {
    ChatWindowScope chat;
    const std::string request = requestText();
    double slowestMs = 0;
    int frames = 0;
    for (auto _ : run) {
        run.PauseTiming();
        // Each time a window that never scrolled, so no row height is known beyond the newest page.
        auto shown = std::make_unique<ChatWindowOnScreen>(chat, request);
        if (!shown->paintNewestPage()) return run.SkipWithError("the newest message never came in sight");
        QScrollBar& bar = *shown->view().verticalScrollBar();
        run.ResumeTiming();
        QElapsedTimer frame;
        while (bar.value() > bar.minimum()) {
            frame.start();
            bar.setValue(bar.value() - bar.pageStep());
            QApplication::processEvents();
            shown->window.repaint();
            slowestMs = std::max(slowestMs, static_cast<double>(frame.nsecsElapsed()) / 1e6);
            ++frames;
        }
        run.PauseTiming();
        shown.reset();
        QApplication::processEvents();
        run.ResumeTiming();
    }
    run.counters["slowest frame ms"] = slowestMs;
    run.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(scrollNewestToOldest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
