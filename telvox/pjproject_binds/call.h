#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "telvox/native_objects.h"
#include "telvox/pjproject_binds/call_records.h"

namespace telvox {

class Account;

// One SIP call of the core. No operation reports its outcome; that arrives
// later as callbacks. The interface and its wrapper are one class here.
class Call final : public NativeBase {
public:
    TELVOX_NATIVE_CLASS_SYMBOLS(Call);
    explicit Call(telvox_handle handle);

    // A new call object of the account, before newCall. The core picks the
    // id. EngineError when the engine is not running.
    static std::shared_ptr<Call> make(const Account& account);
    // StateError "Expected non-null value." when the core has no such call.
    static std::shared_ptr<Call> lookupCall(int32_t id);
    // A new record with the core's defaults, independent of every other.
    static CallOpParam defaultCallOpParam();

    void newCall(std::string_view uri, const CallOpParam& param);
    void answer(const CallOpParam& param);
    void hangup(const CallOpParam& param);
    void reinvite(const CallOpParam& param);
    void setHold(const CallOpParam& param);
    void mute(bool mute);
    // Blind transfer of this call to the URI.
    void xfer(std::string_view destination, const CallOpParam& param);
    // Attended transfer: joins this call's remote party with the destination call's.
    void transfer(const Call& destination, const CallOpParam& param);
    void startRecord();
    void stopRecord();
    // The whole text of the INVITE that created the call, header lines included.
    std::string invite();
    void dialDtmf(std::string_view digits);
};

}  // namespace telvox
