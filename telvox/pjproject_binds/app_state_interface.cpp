/*
 * Connects the callbacks of the core to the virtual methods of a receiver object. The proxy is
 * made from a raw pointer to the receiver and a row of free functions, and each of these gets that
 * pointer back as its first argument. An entry puts its handles into a batch, converts them to
 * records or wrappers and calls the method of the same name, all inside runCallback, which turns
 * an exception into a failure result. Making the proxy also gives the receiver a token, by which
 * the destructor later knows whether it has to unregister.
 */
#include "telvox/pjproject_binds/app_state_interface.h"

#include <string>
#include <string_view>

#include "platform/core/guarded.h"
#include "telvox/library_context.h"
#include "telvox/native_objects.h"
#include "telvox/native_symbols.h"
#include "telvox/native_values.h"
#include "telvox/pjproject_binds/account.h"
#include "telvox/pjproject_binds/call.h"
#include "telvox/pjproject_binds/endpoint.h"

namespace telvox {
namespace {

// The cast neither checks nor adjusts the address, so the reference must be the same
// AppStateInterface pointer that was given to createProxy, not a pointer to the derived class or
// to another of its bases.
AppStateInterface& receiverOf(telvox_host_ref receiver) {
    return *static_cast<AppStateInterface*>(receiver);
}

// Runs one callback: `deliver` takes the batch that releases the callback's
// handles in argument order after the receiver returned, or after whatever
// threw; nothing escapes to the core but the result, and the reason goes to
// the window's log.
template <typename Deliver>
uint8_t runCallback(Deliver deliver) noexcept {
    try {
        // Declared inside the try block so that it is destroyed on both ways out: on the return
        // below, and during unwinding before the handler runs.
        HandleBatch received;
        deliver(received);
        return TELVOX_CALLBACK_OK;
    } catch (...) {
        // The exception has to be fetched inside the handler, since std::current_exception gives
        // null once the handler has ended. As runCallback is noexcept, an exception that left the
        // handler would end the process.
        platform::reportException(std::current_exception(), "telvox: a callback of the SIP core failed");
    }
    return TELVOX_CALLBACK_FAILED;
}

// Puts a handle that already exists into the batch, whose take expects a function that produces
// one. The release symbol is chosen by the caller and must fit the kind of handle, as
// telvox_handle itself does not tell them apart.
template <typename ReleaseSymbol>
telvox_handle hold(HandleBatch& received, telvox_handle handle) {
    return received.take<ReleaseSymbol>([handle] { return handle; });
}

// No handles come with this event, so the batch stays empty and its parameter is unnamed.
uint8_t endpointReady(telvox_host_ref receiver) {
    return runCallback([&](HandleBatch&) { receiverOf(receiver).endpointReady(); });
}

uint8_t onRegState(telvox_host_ref receiver, telvox_handle param, telvox_handle account, telvox_handle info) {
    return runCallback([&](HandleBatch& received) {
        // The three handles go into the batch before the first conversion. If converting `param`
        // threw earlier than that, `account` and `info` would not be released.
        hold<sym::telvox_pjproject_binds_OnRegStateParam_release_handle>(received, param);
        hold<Account::ReleaseHandle>(received, account);
        hold<sym::telvox_pjproject_binds_AccountInfo_release_handle>(received, info);
        // Named locals fix the order of the conversions; written as arguments of the call they
        // would run in an unspecified order.
        const auto convertedParam = pjprojectBindsOnregstateparamFromFfi(param);
        // Making a wrapper does not take the handle out of the batch, so `account` is released
        // there like the two records.
        const auto convertedAccount = wrapperFromNative<Account>(account);
        const auto convertedInfo = pjprojectBindsAccountinfoFromFfi(info);
        receiverOf(receiver).onRegState(convertedParam, convertedAccount, convertedInfo);
    });
}

uint8_t onCallState(telvox_host_ref receiver, telvox_handle call, telvox_handle info) {
    return runCallback([&](HandleBatch& received) {
        hold<Call::ReleaseHandle>(received, call);
        hold<sym::telvox_pjproject_binds_CallInfo_release_handle>(received, info);
        const auto convertedCall = wrapperFromNative<Call>(call);
        const auto convertedInfo = pjprojectBindsCallinfoFromFfi(info);
        receiverOf(receiver).onCallState(convertedCall, convertedInfo);
    });
}

// The window id is a plain number and needs neither conversion nor release. The converted event is
// a temporary that lives until the call has returned, so a receiver that wants it later has to
// copy it.
uint8_t onVideoFormatChanged(telvox_host_ref receiver, int32_t windowId, telvox_handle event) {
    return runCallback([&](HandleBatch& received) {
        hold<sym::telvox_pjproject_binds_MediaFmtChangedEvent_release_handle>(received, event);
        receiverOf(receiver).onVideoFormatChanged(windowId, pjprojectBindsMediafmtchangedeventFromFfi(event));
    });
}

// Has the same signature as onCallState and converts in the same way; which of the two events is
// meant depends only on its place in the createProxy call.
uint8_t onMediaState(telvox_host_ref receiver, telvox_handle call, telvox_handle info) {
    return runCallback([&](HandleBatch& received) {
        hold<Call::ReleaseHandle>(received, call);
        hold<sym::telvox_pjproject_binds_CallInfo_release_handle>(received, info);
        const auto convertedCall = wrapperFromNative<Call>(call);
        const auto convertedInfo = pjprojectBindsCallinfoFromFfi(info);
        receiverOf(receiver).onMediaState(convertedCall, convertedInfo);
    });
}

uint8_t onBuddyStateChange(telvox_host_ref receiver, telvox_handle info) {
    return runCallback([&](HandleBatch& received) {
        hold<sym::telvox_pjproject_binds_BuddyInfo_release_handle>(received, info);
        receiverOf(receiver).onBuddyStateChange(pjprojectBindsBuddyinfoFromFfi(info));
    });
}

uint8_t onBuddyNotify(telvox_host_ref receiver, telvox_handle info, telvox_handle param) {
    return runCallback([&](HandleBatch& received) {
        hold<sym::telvox_pjproject_binds_BuddyInfo_release_handle>(received, info);
        hold<sym::telvox_pjproject_binds_OnBuddyNotifyParam_release_handle>(received, param);
        const auto convertedInfo = pjprojectBindsBuddyinfoFromFfi(info);
        const auto convertedParam = pjprojectBindsOnbuddynotifyparamFromFfi(param);
        receiverOf(receiver).onBuddyNotify(convertedInfo, convertedParam);
    });
}

// No call object comes with this event; the receiver can tell which call it concerns by the id in
// the converted CallInfo.
uint8_t onCallTransferStatus(telvox_host_ref receiver, telvox_handle info, telvox_handle param) {
    return runCallback([&](HandleBatch& received) {
        hold<sym::telvox_pjproject_binds_CallInfo_release_handle>(received, info);
        hold<sym::telvox_pjproject_binds_OnCallTransferStatusParam_release_handle>(received, param);
        const auto convertedInfo = pjprojectBindsCallinfoFromFfi(info);
        const auto convertedParam = pjprojectBindsOncalltransferstatusparamFromFfi(param);
        receiverOf(receiver).onCallTransferStatus(convertedInfo, convertedParam);
    });
}

// Here the record comes before the call, the reverse of onCallState. Both are telvox_handle, so
// exchanging them would compile and pair each with the wrong release function and converter.
uint8_t newTransferringCall(telvox_host_ref receiver, telvox_handle info, telvox_handle call) {
    return runCallback([&](HandleBatch& received) {
        hold<sym::telvox_pjproject_binds_CallInfo_release_handle>(received, info);
        hold<Call::ReleaseHandle>(received, call);
        const auto convertedInfo = pjprojectBindsCallinfoFromFfi(info);
        const auto convertedCall = wrapperFromNative<Call>(call);
        receiverOf(receiver).newTransferringCall(convertedInfo, convertedCall);
    });
}

uint8_t newReplacedCall(telvox_host_ref receiver, telvox_handle info, telvox_handle call) {
    return runCallback([&](HandleBatch& received) {
        hold<sym::telvox_pjproject_binds_CallInfo_release_handle>(received, info);
        hold<Call::ReleaseHandle>(received, call);
        const auto convertedInfo = pjprojectBindsCallinfoFromFfi(info);
        const auto convertedCall = wrapperFromNative<Call>(call);
        receiverOf(receiver).newReplacedCall(convertedInfo, convertedCall);
    });
}

uint8_t onCallMediaTransportState(telvox_host_ref receiver, telvox_handle info, telvox_handle param) {
    return runCallback([&](HandleBatch& received) {
        hold<sym::telvox_pjproject_binds_CallInfo_release_handle>(received, info);
        hold<sym::telvox_pjproject_binds_OnCallMediaTransportStateParam_release_handle>(received, param);
        const auto convertedInfo = pjprojectBindsCallinfoFromFfi(info);
        const auto convertedParam = pjprojectBindsOncallmediatransportstateparamFromFfi(param);
        receiverOf(receiver).onCallMediaTransportState(convertedInfo, convertedParam);
    });
}

// One handle brings the whole message; its nested received data is fetched and converted inside
// the record converter.
uint8_t onInstantMessage(telvox_host_ref receiver, telvox_handle param) {
    return runCallback([&](HandleBatch& received) {
        hold<sym::telvox_pjproject_binds_OnInstantMessageParam_release_handle>(received, param);
        receiverOf(receiver).onInstantMessage(pjprojectBindsOninstantmessageparamFromFfi(param));
    });
}

}  // namespace

// Runs after the destructor of the derived class, when its overrides can no longer be called. A
// receiver that never had a proxy returns early and does not touch the engine.
AppStateInterface::~AppStateInterface() {
    // Only a receiver that was handed to the core has a token.
    if (!hasObjectToken(this)) return;
    // A destructor is noexcept by default, so an exception from clearAppState would end the
    // process if it were not caught here.
    try {
        Endpoint::clearAppState(*this);
    } catch (...) {
        // The thread's context is closed: nothing reaches the receiver any more.
    }
    // Reached whether or not clearing threw. The token belongs to the object's address, and a
    // later object at the same address must not be taken for this one.
    forgetObjectToken(this);
}

telvox_handle pjprojectBindsAppstateinterfaceToFfi(AppStateInterface& receiver) {
    const auto createProxy = boundOnce<sym::telvox_pjproject_binds_AppStateInterface_create_proxy>();
    // From here on the destructor finds a token and will unregister the receiver.
    const uint64_t token = getObjectToken(&receiver);
    // The names are the free functions above, not the virtual methods, because this function is
    // not a member. Their order is fixed by the create function, and many have the same signature,
    // so a swap would compile and deliver events to the wrong method.
    return createProxy(token, LibraryContext::contextId(), &receiver, endpointReady, onRegState, onCallState,
                       onVideoFormatChanged, onMediaState, onBuddyStateChange, onBuddyNotify, onCallTransferStatus,
                       newTransferringCall, newReplacedCall, onCallMediaTransportState, onInstantMessage);
}

}  // namespace telvox
