/*
 * Forwards each operation on a call to one native function. The usual order is to look up the
 * symbol, ask for the context id, turn the arguments into native handles held by a CallArguments,
 * and then make the native call. The static functions yield a Call or a parameter record, while
 * the other methods act on the handle kept by the base class. A call is first made for an account
 * and then started with newCall, using a CallOpParam that can begin as the core's defaults.
 */
#include "telvox/pjproject_binds/call.h"

#include "telvox/errors.h"
#include "telvox/library_context.h"
#include "telvox/native_objects.h"
#include "telvox/native_symbols.h"
#include "telvox/pjproject_binds/account.h"

namespace telvox {
namespace {

// The record handle made for one operation's CallOpParam argument.
telvox_handle paramArgument(CallArguments& arguments, const CallOpParam& param) {
    // The record is made inside the lambda, so its handle passes straight to `arguments` together
    // with the function that releases it.
    return arguments.record<sym::telvox_pjproject_binds_CallOpParam_release_handle>(
        [&] { return pjprojectBindsCallopparamToFfi(param); });
}

// An operation whose only argument is a CallOpParam.
template <typename Symbol>
void runWithParam(const Call& call, const CallOpParam& param) {
    // Comes before the context and the arguments, so a lookup that throws leaves no handles
    // behind.
    const auto operation = lookedUpNow<Symbol>();
    const int32_t context = LibraryContext::contextId();
    // Must outlive the native call below, which uses the handle it holds.
    CallArguments arguments;
    operation(call.handle(), context, paramArgument(arguments, param));
}

}  // namespace

// The base receives the release function along with the handle, so the wrapper carries what it
// needs to give the handle back.
Call::Call(telvox_handle handle) : NativeBase(handle, boundOnce<ReleaseHandle>()) {}

std::shared_ptr<Call> Call::make(const Account& account) {
    const auto make = lookedUpNow<sym::telvox_pjproject_binds_Call_make__Account_Int_>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    const telvox_handle owner = arguments.copyOf(account);
    // The id is passed as an absent integer, unlike the plain number in lookupCall, so that "no id
    // chosen" cannot be confused with id 0.
    const telvox_handle callId = arguments.absentInt();
    const telvox_handle call = make(context, owner, callId);
    // Checked before adopting, so that no Call is built around a null handle and the caller gets a
    // message that names the cause.
    if (!call) throw EngineError("The SIP engine is not running; the call cannot be made.");
    return adoptNativeObject<Call>(call);
}

std::shared_ptr<Call> Call::lookupCall(int32_t id) {
    const auto lookup = lookedUpNow<sym::telvox_pjproject_binds_Call_lookupCall__Int>();
    const int32_t context = LibraryContext::contextId();
    // No null check of its own is needed here: wrapperResult deals with a missing call and raises
    // the error described in the header.
    return wrapperResult<Call>([&] { return lookup(context, id); });
}

CallOpParam Call::defaultCallOpParam() {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_Call_defaultCallOpParam_get>();
    const int32_t context = LibraryContext::contextId();
    // The converter copies the native record into a struct, and the release symbol goes with it
    // for the handle. Changing the returned struct does not touch the core.
    return handleResult<sym::telvox_pjproject_binds_CallOpParam_release_handle>([&] { return get(context); },
                                                                                pjprojectBindsCallopparamFromFfi);
}

void Call::newCall(std::string_view uri, const CallOpParam& param) {
    const auto newCall = lookedUpNow<sym::telvox_pjproject_binds_Call_newCall__String_CallOpParam>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    // Both handles are named locals, so the text is made before the record; as arguments of one
    // call their order would be unspecified.
    const telvox_handle nativeUri = arguments.text(uri);
    const telvox_handle nativeParam = paramArgument(arguments, param);
    newCall(handle(), context, nativeUri, nativeParam);
}

void Call::answer(const CallOpParam& param) {
    // The symbol is the only thing that differs between this and the other operations that take
    // just a CallOpParam.
    runWithParam<sym::telvox_pjproject_binds_Call_answer__CallOpParam>(*this, param);
}

void Call::hangup(const CallOpParam& param) {
    runWithParam<sym::telvox_pjproject_binds_Call_hangup__CallOpParam>(*this, param);
}

void Call::reinvite(const CallOpParam& param) {
    runWithParam<sym::telvox_pjproject_binds_Call_reinvite__CallOpParam>(*this, param);
}

void Call::setHold(const CallOpParam& param) {
    runWithParam<sym::telvox_pjproject_binds_Call_setHold__CallOpParam>(*this, param);
}

void Call::mute(bool mute) {
    const auto operation = lookedUpNow<sym::telvox_pjproject_binds_Call_mute__Boolean>();
    // A flag and a context id are plain numbers, so no CallArguments is needed.
    operation(handle(), LibraryContext::contextId(), flagToFfi(mute));
}

void Call::xfer(std::string_view destination, const CallOpParam& param) {
    const auto xfer = lookedUpNow<sym::telvox_pjproject_binds_Call_xfer__String_CallOpParam>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    const telvox_handle nativeDestination = arguments.text(destination);
    const telvox_handle nativeParam = paramArgument(arguments, param);
    xfer(handle(), context, nativeDestination, nativeParam);
}

void Call::transfer(const Call& destination, const CallOpParam& param) {
    const auto transfer = lookedUpNow<sym::telvox_pjproject_binds_Call_transfer__Call_CallOpParam>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    // The native call gets a copy of the destination's handle, held by `arguments`; the
    // destination object keeps its own.
    const telvox_handle nativeDestination = arguments.copyOf(destination);
    const telvox_handle nativeParam = paramArgument(arguments, param);
    transfer(handle(), context, nativeDestination, nativeParam);
}

void Call::startRecord() {
    const auto start = lookedUpNow<sym::telvox_pjproject_binds_Call_startRecord>();
    start(handle(), LibraryContext::contextId());
}

void Call::stopRecord() {
    const auto stop = lookedUpNow<sym::telvox_pjproject_binds_Call_stopRecord>();
    stop(handle(), LibraryContext::contextId());
}

std::string Call::invite() {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_Call_invite_get>();
    const int32_t context = LibraryContext::contextId();
    // The handle returned by the getter stays inside textResult, and the caller receives an
    // ordinary string.
    return textResult([&] { return get(handle(), context); });
}

void Call::dialDtmf(std::string_view digits) {
    const auto dial = lookedUpNow<sym::telvox_pjproject_binds_Call_dialDtmf__String>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    dial(handle(), context, arguments.text(digits));
}

}  // namespace telvox
