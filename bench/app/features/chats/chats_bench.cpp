// Chats in a real box store, at 1,000 to 100,000 stored messages:
// - receiving one message: numbered, stored and counted unread, as the SIP
//   controller hands it over (no chat window open);
// - opening a chat: its holder made in a new window scope (the store's index
//   of chats made too) and its newest page written as a chat window receives it;
// - a chat's ChatState JSON written and read, whole history (10,000);
// - the one-time takeover of a chat an older build stored (its record listing
//   10,000 messages);
// - 2,200 received messages of 20 KB each into a new store: CPU time per
//   message at the start and at the end, heap and store size added.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <QCoreApplication>

#include <filesystem>
#include <map>
#include <memory>

#include "app/core/box_store/box_store.h"
#include "app/core/storage/stored_records.h"
#include "app/features/chats/state/chat_environment.h"
#include "app/features/chats/state/chat_state_notifier.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "platform/state/state.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/event_loop.h"

using namespace corvala;

namespace {

constexpr const char* chatKey = "12-101@x.test";
constexpr std::size_t pageSize = 50;

ChatMessage received(std::int64_t i, std::size_t textBytes = 0) {
    const auto at = ChatTime(std::chrono::microseconds(1714968489123456LL + i * 1000000LL));
    std::string text = "A line of a chat of ordinary length, number " + std::to_string(i);
    if (textBytes > text.size()) text.resize(textBytes, 'x');
    return ChatMessage::sipMessage(at,
                                   {.author = {.id = "12", .firstName = "Ann"},
                                    .createdAt = at.time_since_epoch().count() / 1000,
                                    .id = "message-" + std::to_string(i) + "-AAAAAAAAAAAA==",
                                    .text = std::move(text)},
                                   MessageType::remote);
}

enum class Layout { current, older };

// A store whose chat "12" of the user 101@x.test holds `count` messages, in
// this build's layout (each message names its chat) or an older build's (the
// chat's record lists them).
struct StoredChat {
    store::TempFolder folder;
    store::BoxStore store{folder.path()};
    std::shared_ptr<const ChatEnvironment> environment;

    StoredChat(std::int64_t count, Layout layout) {
        for (auto& adapter : appRecordAdapters()) store.registerAdapter(adapter);
        environment = std::make_shared<const ChatEnvironment>(
            ChatEnvironment{.chats = &store.openBox("chats"), .chatMessages = &store.openBox("chat-messages")});
        auto state = std::make_shared<ChatState>("12");
        state->persistentMessageHistory = store::ReferenceList(*environment->chatMessages);
        constexpr std::int64_t batch = 10000;
        for (std::int64_t first = 0; first < count; first += batch) {
            std::vector<store::Value> values;
            std::vector<std::shared_ptr<ChatMessage>> messages;
            for (std::int64_t i = first; i < std::min(count, first + batch); ++i) {
                auto message = std::make_shared<ChatMessage>(received(i).withSeq(i + 1));
                if (layout == Layout::current) message->chatKey = chatKey;
                messages.push_back(message);
                values.emplace_back(std::move(message));
            }
            environment->chatMessages->addAll(std::move(values));
            if (layout == Layout::older) {
                for (const auto& message : messages) state->persistentMessageHistory->add(*message);
            }
        }
        environment->chats->put(chatKey, store::Value(state));
    }
    std::unique_ptr<platform::state::Scope> makeScope() const {
        auto scope = std::make_unique<platform::state::Scope>(
            std::vector<platform::state::Override>{chatEnvironmentProvider.overrideWithValue(environment)});
        auto session = std::make_shared<AuthorizationData>();
        session->userName = "101";
        session->domainName = "x.test";
        scope->set(authorizationDataProvider, session);
        return scope;
    }
};

// Made once per size and kept across repetitions: a store of 100,000
// messages takes seconds to write.
StoredChat& storedChat(std::int64_t count) {
    static std::map<std::int64_t, std::unique_ptr<StoredChat>> made;
    auto& chat = made[count];
    if (!chat) chat = std::make_unique<StoredChat>(count, Layout::current);
    return *chat;
}

void receiveMessage(benchmark::State& run) {
    StoredChat& chat = storedChat(run.range(0));
    auto scope = chat.makeScope();
    const auto chats = scope->notifier(chatsProvider);
    scope->notifier(chatStateProvider("12"));
    std::vector<store::Key> added;
    std::int64_t i = run.range(0);
    for (auto _ : run) {
        benchmark::DoNotOptimize(test_support::awaitTask(chats->newChatMessage("12", received(i++))));
    }
    // The next repetition finds the store as it was.
    const auto keys = chat.environment->chatMessages->keys();
    chat.environment->chatMessages->removeAll(
        std::vector<store::Key>(keys.begin() + static_cast<std::ptrdiff_t>(run.range(0)), keys.end()));
}

void openFirstPage(benchmark::State& run) {
    StoredChat& chat = storedChat(run.range(0));
    for (auto _ : run) {
        auto scope = chat.makeScope();
        // The holder's own state: read() would add a copy of the state.
        ChatState page = scope->notifier(chatStateProvider("12"))->state();
        page.messageHistory = page.messageHistory.first(pageSize);
        benchmark::DoNotOptimize(page.toJsonText());
        run.PauseTiming();
        scope.reset();
        run.ResumeTiming();
    }
}

void chatStateJson(benchmark::State& run) {
    auto scope = storedChat(run.range(0)).makeScope();
    const ChatState& state = scope->notifier(chatStateProvider("12"))->state();
    for (auto _ : run) {
        const std::string text = state.toJsonText();
        benchmark::DoNotOptimize(ChatState::fromJsonText(text).messageHistory.size());
    }
}

void takeOverOlderChat(benchmark::State& run) {
    for (auto _ : run) {
        run.PauseTiming();
        auto older = std::make_unique<StoredChat>(run.range(0), Layout::older);
        auto scope = older->makeScope();
        run.ResumeTiming();
        benchmark::DoNotOptimize(scope->notifier(chatStateProvider("12"))->state().messageHistory.size());
        run.PauseTiming();
        scope.reset();
        older.reset();
        run.ResumeTiming();
    }
}

// Bytes the allocator has handed out and not yet got back.
double heapMiB() { return static_cast<double>(mallinfo2().uordblks) / (1024 * 1024); }

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// What one domain user's flood of large messages costs.
void receiveLargeMessages(benchmark::State& run) {
    constexpr int messages = 2200;
    constexpr std::size_t bytes = 20 * 1024;
    constexpr int measured = 100;
    for (auto _ : run) {
        auto chat = std::make_unique<StoredChat>(0, Layout::current);
        auto scope = chat->makeScope();
        const auto chats = scope->notifier(chatsProvider);
        const double heapBefore = heapMiB();
        double firstSeconds = 0;
        double lastSeconds = 0;
        for (int i = 0; i < messages; ++i) {
            auto message = received(i, bytes);
            const double start = threadCpuSeconds();
            test_support::awaitTask(chats->newChatMessage("12", std::move(message)));
            const double took = threadCpuSeconds() - start;
            if (i < measured) firstSeconds += took;
            if (i >= messages - measured) lastSeconds += took;
        }
        run.counters["first_cpu_ms"] = firstSeconds / measured * 1000;
        run.counters["last_cpu_ms"] = lastSeconds / measured * 1000;
        run.counters["heap_MiB"] = heapMiB() - heapBefore;
        std::uintmax_t storeBytes = 0;
        for (const auto& file : std::filesystem::directory_iterator(chat->folder.path())) {
            if (file.is_regular_file()) storeBytes += file.file_size();
        }
        run.counters["store_MiB"] = static_cast<double>(storeBytes) / (1024 * 1024);
    }
}

}  // namespace

BENCHMARK(receiveMessage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(openFirstPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(chatStateJson)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(takeOverOlderChat)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(receiveLargeMessages)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
