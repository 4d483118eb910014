#pragma once

#include <memory>
#include <string>

#include "telvox_core/records/call_records.h"
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core::model {

// One call, as the exported Call operations reach it.
class Call {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::Call;
    virtual ~Call() = default;

    virtual void newCall(const std::string& uri, const CallOpParam& param) = 0;
    virtual void answer(const CallOpParam& param) = 0;
    virtual void hangup(const CallOpParam& param) = 0;
    virtual void reinvite(const CallOpParam& param) = 0;
    virtual void setHold(const CallOpParam& param) = 0;
    virtual void mute(bool mute) = 0;
    virtual void xfer(const std::string& destination, const CallOpParam& param) = 0;
    virtual void transfer(const std::shared_ptr<Call>& destination, const CallOpParam& param) = 0;
    virtual void startRecord() = 0;
    virtual void stopRecord() = 0;
    // The whole text of the INVITE that created the call.
    virtual std::string invite() = 0;
    virtual void dialDtmf(const std::string& digits) = 0;
};

}  // namespace telvox_core::model
