#pragma once

#include <memory>
#include <string>

#include "telvox_core/records/call_records.h"
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core::model {

// One call, as the exported Call operations reach it; neutral defaults as in
// Endpoint.
class Call {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::Call;
    virtual ~Call() = default;

    virtual void newCall(const std::string& /*uri*/, const CallOpParam& /*param*/) {}
    virtual void answer(const CallOpParam& /*param*/) {}
    virtual void hangup(const CallOpParam& /*param*/) {}
    virtual void reinvite(const CallOpParam& /*param*/) {}
    virtual void setHold(const CallOpParam& /*param*/) {}
    virtual void mute(bool /*mute*/) {}
    virtual void xfer(const std::string& /*destination*/, const CallOpParam& /*param*/) {}
    virtual void transfer(const std::shared_ptr<Call>& /*destination*/, const CallOpParam& /*param*/) {}
    virtual void startRecord() {}
    virtual void stopRecord() {}
    // The whole text of the INVITE that created the call.
    virtual std::string invite() { return {}; }
    virtual void dialDtmf(const std::string& /*digits*/) {}
};

}  // namespace telvox_core::model
