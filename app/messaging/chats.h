#pragma once

// The main window's chats with domain users, as the call control reaches
// them. The chats themselves (store, windows, unread counts) are not here
// yet: until then messages are dropped and nothing is unread.

#include <QCoroTask>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "app/models/contact_records.h"
#include "platform/multiwindow/method_channel.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

class ChatsNotifier : public platform::state::Notifier<std::monostate> {
public:
    explicit ChatsNotifier(platform::state::Ref& ref) : Notifier(ref) {}

    // A text message a domain user sent: it goes to the open chat window of
    // that contact or counts as unread.
    virtual void newChatMessage(const Contact&, std::string /*body*/) {}
    // Opens the contact's chat window, or brings it to the front.
    virtual QCoro::Task<> showChat(Contact) { co_return; }
    // A chat window's call of a method whose name contains "chat"; the
    // calling window's id (call.fromWindowId) names the chat. Completes
    // with the answer, null for none.
    virtual QCoro::Task<nlohmann::ordered_json> handleMethodCallback(platform::multiwindow::MethodCall) {
        co_return nlohmann::ordered_json();
    }
};

inline const auto chatsProvider = platform::state::notifier<ChatsNotifier>({.name = "chatsProvider"});

// How many messages of the contact's chat are unread.
inline const auto contactUnreadMessagesProvider = platform::state::derivedFamily<Contact>(
    [](platform::state::Ref&, const Contact&) { return 0; }, {.autoDispose = true});

}  // namespace corvala
