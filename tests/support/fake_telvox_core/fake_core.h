#pragma once

// The fake SIP core of the tests: libtelvox_core_fake.so exports the same C
// interface as the real core. Handles, strings, lists, records, callback
// queues and the wrapper registry are the real ones; the engine's operations
// record their calls and answer what the test scripted. Link a test against
// this library and load it by path: both reach the same state.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "telvox_core/abi.h"
#include "telvox_core/records/account_records.h"
#include "telvox_core/records/call_records.h"
#include "telvox_core/records/device_records.h"
#include "telvox_core/records/event_records.h"
#include "telvox_core/runtime/event_sink.h"
#include "telvox_core/runtime/handle_table.h"

namespace telvox_core::fake {

// How a handle argument looked when the operation was called.
struct NullHandle {
    friend bool operator==(const NullHandle&, const NullHandle&) = default;
};
struct NullableInt {
    int32_t value;
    friend bool operator==(const NullableInt&, const NullableInt&) = default;
};
struct ObjectArgument {
    ObjectClass objectClass;
    int32_t id;
    friend bool operator==(const ObjectArgument&, const ObjectArgument&) = default;
};
struct ProxyArgument {
    std::shared_ptr<const Receiver> receiver;
    friend bool operator==(const ProxyArgument& a, const ProxyArgument& b) { return a.receiver == b.receiver; }
};
// A handle the core does not know (already released, never made) or of a
// type that no operation takes.
struct OtherHandle {
    std::string typeName;
    friend bool operator==(const OtherHandle&, const OtherHandle&) = default;
};

using Argument = std::variant<NullHandle, int64_t, double, std::string, NullableInt, ObjectArgument, ProxyArgument,
                              CallOpParam, PresenceStatus, SendInstantMessageParam, OtherHandle>;

struct Call {
    std::string symbol;
    std::thread::id thread;
    std::vector<Argument> arguments;
};

// What a scripted operation answers: a number, or a maker of the handle it
// returns (made at the moment of the call, owned by the caller).
using Answer = std::variant<int64_t, double, std::function<telvox_handle()>>;

Answer string(std::string value);
Answer object(ObjectRef value);
Answer null();
template <typename Record>
Answer record(Record value) {
    return std::function<telvox_handle()>(
        [value] { return handles().make<RecordHandle<Record>>(value); });
}
template <typename Element>
Answer list(std::vector<Element> items) {
    return std::function<telvox_handle()>([items] { return handles().make<ListHandle<Element>>(items); });
}

// A new engine object with an identity of its own.
ObjectRef newObject(ObjectClass objectClass);

// The next call of `symbol` answers `answer`; answers queue up in order.
void answerNext(std::string_view symbol, Answer answer);
// Every call of `symbol` answers `answer` once the queued answers are used
// up. Without either an operation answers 0 or null, except the `make`
// operations, which answer a new object of their class.
void answerAlways(std::string_view symbol, Answer answer);
// Every call of `symbol` answers what `answer` gives for the call (its
// arguments), once the queued answers are used up; it takes the place of
// answerAlways. Runs on the calling thread.
void answerWith(std::string_view symbol, std::function<Answer(const Call&)> answer);
// Runs after each call of `symbol` has been recorded, on the calling thread.
void onCall(std::string_view symbol, std::function<void(const Call&)> action);

// Every later handshake answers `answer` instead of checking the host.
void answerHandshake(int32_t answer);
// The next waits answer these results at once, in order; after them waiting
// is real again.
void answerWaits(std::vector<uint8_t> results);

std::vector<Call> calls();
std::vector<Call> calls(std::string_view symbol);

// Handles made and not yet released, and releases by type name ("CallInfo",
// "std_string", "Call", "ListOf_Int_iterator"...).
std::size_t liveHandles();
std::size_t releases(const std::string& typeName);
// The type names of released handles, in the order of their release.
std::vector<std::string> releaseLog();
// What the core reported about handles the host got wrong, and failed callbacks.
std::vector<std::string> problems();

// The engine's event sink: queue callbacks for the registered receiver.
EventSink& events();

// Forgets calls, answers, actions, problems, the release log and the
// registered receiver.
// Handles stay alive until they are released.
void reset();

}  // namespace telvox_core::fake
