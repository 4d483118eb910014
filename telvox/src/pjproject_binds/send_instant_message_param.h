#pragma once

#include <cstdint>
#include <string>

#include "telvox_core/abi.h"

namespace telvox {

// One SIP MESSAGE to send: its content type and body.
struct SendInstantMessageParam {
    std::string contentType;
    std::string content;

    friend bool operator==(const SendInstantMessageParam&, const SendInstantMessageParam&) = default;
};

// A new handle owned by the caller, who releases it after the core call.
telvox_handle pjprojectBindsSendinstantmessageparamToFfi(const SendInstantMessageParam& value);

}  // namespace telvox
