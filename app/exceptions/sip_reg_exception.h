#pragma once

#include <string>

#include "app/exceptions/sip_exception.h"
#include "telvox/src/pjproject_binds/enums.h"

namespace corvala {

// The SIP registration at sign-in ended with a status other than 200, or
// gave no result in time (then 500 with a catalogue text as the reason).
class SipRegException : public SipException {
public:
    SipRegException(telvox::PjsipStatusCode code, std::string reason);

    telvox::PjsipStatusCode code() const { return code_; }
    const std::string& reason() const { return reason_; }

private:
    telvox::PjsipStatusCode code_;
    std::string reason_;
};

}  // namespace corvala
