#pragma once

#include <cstdint>
#include <memory>

#include "telvox/pjproject_binds/account_records.h"
#include "telvox/pjproject_binds/call_records.h"
#include "telvox_core/abi.h"

namespace telvox {

class Account;
class Call;

// The receiver of the engine's callbacks, registered with
// Endpoint::setAppState. The core calls it only on the registering thread,
// inside that thread's callback pump, with every argument already converted;
// the operations are in proxy order.
class AppStateInterface {
public:
    AppStateInterface() = default;
    AppStateInterface(const AppStateInterface&) = delete;
    AppStateInterface& operator=(const AppStateInterface&) = delete;
    // Unregisters the receiver from the core, which drops the callbacks still
    // queued for it, and forgets its token; runs on the thread that registered it.
    virtual ~AppStateInterface();

    virtual void endpointReady() = 0;
    virtual void onRegState(const OnRegStateParam& param, const std::shared_ptr<Account>& account,
                            const AccountInfo& info) = 0;
    virtual void onCallState(const std::shared_ptr<Call>& call, const CallInfo& info) = 0;
    virtual void onVideoFormatChanged(int32_t windowId, const MediaFmtChangedEvent& event) = 0;
    virtual void onMediaState(const std::shared_ptr<Call>& call, const CallInfo& info) = 0;
    virtual void onBuddyStateChange(const BuddyInfo& info) = 0;
    virtual void onBuddyNotify(const BuddyInfo& info, const OnBuddyNotifyParam& param) = 0;
    virtual void onCallTransferStatus(const CallInfo& info, const OnCallTransferStatusParam& param) = 0;
    virtual void newTransferringCall(const CallInfo& info, const std::shared_ptr<Call>& call) = 0;
    virtual void newReplacedCall(const CallInfo& info, const std::shared_ptr<Call>& call) = 0;
    virtual void onCallMediaTransportState(const CallInfo& info, const OnCallMediaTransportStateParam& param) = 0;
    virtual void onInstantMessage(const OnInstantMessageParam& param) = 0;
};

// A callback proxy for `receiver` on this thread's context, owned by the
// caller: the receiver's token, the context id, the receiver and the twelve
// entry points. Each entry converts its handles, calls the receiver and
// releases every handle, answering TELVOX_CALLBACK_FAILED when converting or
// the receiver threw (the event is then lost to the app).
telvox_handle pjprojectBindsAppstateinterfaceToFfi(AppStateInterface& receiver);

}  // namespace telvox
