// A chat of 10,000 stored messages in a real box store:
// - loading it (the chat's holder made with the boxes already open);
// - its ChatState JSON written and read again (what a chat window receives);
// - storing one received message (numbering, box add, save of the chat).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "app/core/box_store/box_store.h"
#include "app/core/storage/stored_records.h"
#include "app/features/chats/state/chat_environment.h"
#include "app/features/chats/state/chat_state_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "platform/state/state.h"
#include "tests/app/core/box_store/store_test_support.h"

using namespace corvala;

namespace {

constexpr int kMessages = 10000;

ChatMessage received(int i) {
    const auto at = ChatTime(std::chrono::microseconds(1714968489123456LL + i * 1000000LL));
    return ChatMessage::sipMessage(at,
                                   {.author = {.id = "12", .firstName = "Ann"},
                                    .createdAt = at.time_since_epoch().count() / 1000,
                                    .id = "message-" + std::to_string(i) + "-AAAAAAAAAAAA==",
                                    .text = "A line of a chat of ordinary length, number " + std::to_string(i)},
                                   MessageType::remote);
}

struct StoredChat {
    store::test::TempFolder folder;
    store::BoxStore store{folder.path()};
    std::shared_ptr<const ChatEnvironment> environment;

    StoredChat() {
        for (auto& adapter : appRecordAdapters()) store.registerAdapter(adapter);
        environment = std::make_shared<const ChatEnvironment>(
            ChatEnvironment{.chats = &store.openBox("chats"), .chatMessages = &store.openBox("chat-messages")});
        // The first message through the program makes the chat's record;
        // the rest go straight into the boxes (storing them one by one
        // through the holder would copy the growing history each time).
        auto scope = makeScope();
        scope->notifier(chatStateProvider("12"))->storeMessageInHistory(received(0));
        const auto key = environment->chats->keys().front();
        const auto first = environment->chats->get(key).asRecord<ChatState>();
        auto state = std::make_shared<ChatState>(first->id);
        state->persistentMessageHistory = first->persistentMessageHistory;
        for (int i = 1; i < kMessages; ++i) {
            auto message = std::make_shared<ChatMessage>(received(i).withSeq(i + 1));
            environment->chatMessages->add(store::Value(message));
            state->persistentMessageHistory->add(*message);
        }
        environment->chats->put(key, store::Value(state));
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

StoredChat* chat = nullptr;

void preloadChat(benchmark::State& run) {
    for (auto _ : run) {
        auto scope = chat->makeScope();
        // The holder's state itself: read() would add a copy of the history.
        benchmark::DoNotOptimize(scope->notifier(chatStateProvider("12"))->state().messageHistory.size());
    }
}

void chatStateJson(benchmark::State& run) {
    auto scope = chat->makeScope();
    const ChatState& state = scope->read(chatStateProvider("12"));
    for (auto _ : run) {
        const std::string text = state.toJsonText();
        benchmark::DoNotOptimize(ChatState::fromJsonText(text).messageHistory.size());
    }
}

void storeOneReceivedMessage(benchmark::State& run) {
    auto scope = chat->makeScope();
    auto holder = scope->notifier(chatStateProvider("12"));
    int i = kMessages;
    for (auto _ : run) benchmark::DoNotOptimize(holder->storeMessageInHistory(received(i++)));
}

}  // namespace

BENCHMARK(preloadChat)->Unit(benchmark::kMillisecond);
BENCHMARK(chatStateJson)->Unit(benchmark::kMillisecond);
BENCHMARK(storeOneReceivedMessage)->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StoredChat stored;
    chat = &stored;
    benchmark::RunSpecifiedBenchmarks();
    chat = nullptr;
    benchmark::Shutdown();
    return 0;
}
