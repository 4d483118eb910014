// The fake core's handshake, callback queues and engine operations. Every
// other export is the real core's.

#include <chrono>
#include <thread>

#include "telvox_core/exports/declarations.h"
#include "telvox_core/runtime/callback_queues.h"
#include "telvox_core/runtime/handshake.h"
#include "tests/support/fake_telvox_core/fake_state.h"

using namespace telvox_core;
using namespace telvox_core::fake;

namespace {

Argument describe(int64_t value) {
    return value;
}

Argument describe(double value) {
    return value;
}

// Copies the content out of the handle, so the record stays comparable after the caller releases
// it. The recorded kind follows the handle, not just the number: a nullable int handle holding 5
// becomes NullableInt{5}, while a plain int32_t 5 is recorded as int64_t 5, and a test has to
// compare with the matching one.
Argument describe(telvox_handle handle) {
    if (handle == nullptr) return NullHandle{};
    Handle* found = handles().find<Handle>(handle, "a fake core operation");
    if (!found) return OtherHandle{"released"};
    if (const auto* text = dynamic_cast<StringHandle*>(found)) return text->value;
    if (const auto* number = dynamic_cast<NullableIntHandle*>(found)) return NullableInt{number->value};
    if (const auto* object = dynamic_cast<ObjectHandle*>(found)) {
        return ObjectArgument{object->object.objectClass, object->object.id};
    }
    if (const auto* proxy = dynamic_cast<ProxyHandle*>(found)) return ProxyArgument{proxy->receiver};
    if (const auto* param = dynamic_cast<RecordHandle<CallOpParam>*>(found)) return param->value;
    if (const auto* status = dynamic_cast<RecordHandle<PresenceStatus>*>(found)) return status->value;
    if (const auto* message = dynamic_cast<RecordHandle<SendInstantMessageParam>*>(found)) return message->value;
    return OtherHandle{found->typeName()};
}

// The cast settles the overload: an int32_t or uint8_t converts equally well to int64_t and
// double, so calling describe directly would be ambiguous.
template <typename Value>
Argument describeAny(Value value) {
    if constexpr (std::is_same_v<Value, telvox_handle> || std::is_same_v<Value, double>) {
        return describe(value);
    } else {
        return describe(static_cast<int64_t>(value));
    }
}

// An answer of the wrong kind turns into zero or null without a complaint: int64_t 1 scripted for
// an operation that returns double gives 0.0, so such an answer must be written as 1.0.
template <typename Result>
Result answerAs(const Answer& answer) {
    if constexpr (std::is_void_v<Result>) {
        return;
    } else if constexpr (std::is_same_v<Result, telvox_handle>) {
        const auto* make = std::get_if<std::function<telvox_handle()>>(&answer);
        return make ? (*make)() : nullptr;
    } else if constexpr (std::is_floating_point_v<Result>) {
        const auto* value = std::get_if<double>(&answer);
        return value ? *value : 0.0;
    } else {
        const auto* value = std::get_if<int64_t>(&answer);
        return value ? static_cast<Result>(*value) : Result{};
    }
}

// The braces describe the arguments from left to right, and all of them are described before
// record starts, so an action that releases a handle cannot change what was recorded about it.
template <typename Result, typename... Values>
Result operation(const char* symbol, Values... values) {
    return answerAs<Result>(state().record(Call{symbol, std::this_thread::get_id(), {describeAny(values)...}}));
}

// The answer that record returns is dropped, so one scripted by symbol does not change what the
// library functions below return; the handshake and the waits have scripts of their own.
void recordLibraryCall(const char* symbol, std::vector<Argument> arguments) {
    state().record(Call{symbol, std::this_thread::get_id(), std::move(arguments)});
}

}  // namespace

int32_t telvox_hostvm_dl_initialize(const telvox_host_abi* host) {
    recordLibraryCall(__func__, {host ? Argument{int64_t{host->version}} : Argument{NullHandle{}}});
    const auto scripted = state().takeHandshakeAnswer();
    return scripted ? *scripted : acceptHost(host);
}

int32_t telvox_library_callbacks_queue_init(uint8_t isMain) {
    recordLibraryCall(__func__, {int64_t{isMain}});
    return callbackQueues().open();
}

uint8_t telvox_library_wait_for_callbacks(int32_t context) {
    recordLibraryCall(__func__, {int64_t{context}});
    // A scripted result returns before the queues are touched, so it neither blocks nor needs an
    // open context.
    if (const auto scripted = state().takeWaitAnswer()) return *scripted;
    auto& queues = callbackQueues();
    return static_cast<uint8_t>(queues.wait(context, queues.waitTimeout()));
}

void telvox_library_execute_callbacks(int32_t context) {
    recordLibraryCall(__func__, {int64_t{context}});
    callbackQueues().execute(context);
}

void telvox_library_stop_callbacks(int32_t context) {
    recordLibraryCall(__func__, {int64_t{context}});
    callbackQueues().stop(context);
}

// The operation table passes its types as one parenthesised list, which lands behind the macro
// name and becomes its arguments: arity 2 with (telvox_handle, int32_t) gives telvox_handle a1,
// int32_t a2. An operation with more than five parameters needs another pair of macros here.
#define TELVOX_FAKE_PARAMETERS_1(T1) T1 a1
#define TELVOX_FAKE_PARAMETERS_2(T1, T2) T1 a1, T2 a2
#define TELVOX_FAKE_PARAMETERS_3(T1, T2, T3) T1 a1, T2 a2, T3 a3
#define TELVOX_FAKE_PARAMETERS_4(T1, T2, T3, T4) T1 a1, T2 a2, T3 a3, T4 a4
#define TELVOX_FAKE_PARAMETERS_5(T1, T2, T3, T4, T5) T1 a1, T2 a2, T3 a3, T4 a4, T5 a5
#define TELVOX_FAKE_VALUES_1 , a1
#define TELVOX_FAKE_VALUES_2 , a1, a2
#define TELVOX_FAKE_VALUES_3 , a1, a2, a3
#define TELVOX_FAKE_VALUES_4 , a1, a2, a3, a4
#define TELVOX_FAKE_VALUES_5 , a1, a2, a3, a4, a5

#define TELVOX_FAKE_DEFINE_OPERATION(Result, name, arity, Arguments)               \
    Result name(TELVOX_FAKE_PARAMETERS_##arity Arguments) {                          \
        return operation<Result>(#name TELVOX_FAKE_VALUES_##arity);                 \
    }
TELVOX_CORE_OPERATIONS(TELVOX_FAKE_DEFINE_OPERATION)
