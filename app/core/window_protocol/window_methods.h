#pragma once

// The methods that child windows (chat and file-transfer windows) and the
// main window (window 0) call on each other: one row each, with its wire name
// and the forms of its argument and its answer. This table is the only place
// a method's name is written; a caller encodes and decodes through its row
// (call below), a window serves rows through a MethodDispatch
// (method_dispatch.h). The wire names and forms are those the windows of
// earlier versions speak. Any thread; the records' readers throw as theirs do.

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/contact_records.h"
#include "app/core/models/file_transfer/file_transfer_records.h"
#include "platform/core/json.h"
#include "platform/core/method_row.h"
#include "platform/multiwindow/wire.h"

namespace corvala::window_methods {

using platform::Json;

// What a method without an argument takes, and one without an answer answers.
struct Nothing {};

// How a value travels. An argument always travels as a text; an answer as a
// JSON value. A form that cannot read what arrived throws (WindowError, or the
// record reader's own error).
namespace form {

// A text as it stands (an id, a name, a number, a folder); as an answer, a JSON string.
struct Text {
    using Value = std::string;
    static std::string toArg(const Value& value) { return value; }
    static Value fromArg(const std::string& text, std::string_view) { return text; }
    static Json toAnswer(const Value& value) { return value; }
    static Value fromAnswer(const Json& answer, std::string_view) {
        if (!answer.is_string()) throw platform::multiwindow::WindowError("the answer is not a text");
        return answer.get<std::string>();
    }
};

// Nothing: an empty argument, a null answer. What a peer sends instead is not read.
struct None {
    using Value = Nothing;
    static std::string toArg(const Value&) { return {}; }
    static Value fromArg(const std::string&, std::string_view) { return {}; }
    static Json toAnswer(const Value&) { return nullptr; }
    static Value fromAnswer(const Json&, std::string_view) { return {}; }
};

// A record as its JSON text, both as an argument and as an answer (a JSON
// string holding that text).
template <typename R>
struct RecordText {
    using Value = R;
    static std::string toArg(const Value& value) {
        if constexpr (requires { value.toJsonText(); }) {
            return value.toJsonText();
        } else {
            return value.toJson().dump();
        }
    }
    static Value fromArg(const std::string& text, std::string_view) {
        if constexpr (requires { R::fromJsonText(text); }) {
            return R::fromJsonText(text);
        } else {
            return R::fromJson(Json::parse(text));
        }
    }
    static Json toAnswer(const Value& value) { return toArg(value); }
    static Value fromAnswer(const Json& answer, std::string_view method) {
        return fromArg(Text::fromAnswer(answer, method), method);
    }
};

// A record as a JSON object (answers only).
template <typename R>
struct RecordMap {
    using Value = R;
    static Json toAnswer(const Value& value) { return value.toJson(); }
    static Value fromAnswer(const Json& answer, std::string_view) { return R::fromJson(answer); }
};

// A chat message's sequence number; null where no chat answers for the caller.
struct Sequence {
    using Value = std::optional<std::int64_t>;
    static Json toAnswer(const Value& value) { return value ? Json(*value) : Json(); }
    static Value fromAnswer(const Json& answer, std::string_view) {
        if (answer.is_null()) return std::nullopt;
        if (!answer.is_number_integer()) throw platform::multiwindow::WindowError("the answer is not a sequence number");
        return answer.get<std::int64_t>();
    }
};

}  // namespace form

// One method: its wire name and the forms of its argument (a text) and its answer (a JSON value).
template <typename ArgForm, typename AnswerForm>
using Method = platform::MethodRow<ArgForm, AnswerForm>;

using TargetMethod = Method<form::RecordText<FileTarget>, form::None>;

// Child windows ask window 0:
// the directory contact whose id (decimal) is the argument; the unknown contact when none is.
inline constexpr Method<form::Text, form::RecordMap<Contact>> findContactById{"findContactById"};
// the domain user of that SIP user name; the unknown contact when none is.
inline constexpr Method<form::Text, form::RecordMap<Contact>> findContactByName{"findContactByName"};
inline constexpr Method<form::None, form::Text> getDownloadPath{"getDownloadPath"};
inline constexpr Method<form::Text, form::None> setDownloadPath{"setDownloadPath"};
// a call to the number (a chat window sends its contact's SIP user name).
inline constexpr Method<form::Text, form::None> makeCall{"makeCall"};

// Between a chat window and window 0. chatMessageRequest goes both ways: the
// user's new message to window 0, answered with the number window 0 gave it;
// a received message to the chat window, answered with nothing.
inline constexpr Method<form::RecordText<ChatMessage>, form::Sequence> chatMessageRequest{"chatMessageRequest"};
inline constexpr Method<form::RecordText<ChatMessage>, form::None> chatMessageChanged{"chatMessageChanged"};
// the id of the newest message the user has seen.
inline constexpr Method<form::Text, form::None> chatMessageUpdateLastReadMessage{"chatMessageUpdateLastReadMessage"};
// the chat id (window 0 finds the chat by the calling window).
inline constexpr Method<form::Text, form::None> chatDelete{"chatDelete"};

// Between a file-transfer window and window 0; each names its transfer by its target.
inline constexpr Method<form::RecordText<FileTarget>, form::RecordText<FileTransferStatus>> fileTransferStateRequest{
    "fileTransferStateRequest"};
inline constexpr TargetMethod fileTransferApprove{"fileTransferApprove"};
inline constexpr TargetMethod fileTransferDecline{"fileTransferDecline"};
inline constexpr TargetMethod fileTransferRepeat{"fileTransferRepeat"};
inline constexpr TargetMethod fileTransferOpenFile{"fileTransferOpenFile"};
inline constexpr TargetMethod fileTransferShowFolder{"fileTransferShowFolder"};
// window 0 to the transfer's window, after each change of the transfer.
inline constexpr Method<form::RecordText<FileTransferStatus>, form::None> fileTransferStateChanged{
    "fileTransferStateChanged"};

// Calls the method through a link whose invoke(name, argument text) completes
// with the answer (a child's link to window 0, or a binding of a window id).
// Throws what the link throws and what the answer's form throws.
template <typename Link, typename ArgForm, typename AnswerForm>
QCoro::Task<typename AnswerForm::Value> call(Link& link, Method<ArgForm, AnswerForm> method,
                                             typename ArgForm::Value arg) {
    auto sent = link.invoke(method.wireName(), method.encodeArg(arg));
    const Json answer = co_await std::move(sent);
    co_return method.decodeAnswer(answer);
}

}  // namespace corvala::window_methods
