#pragma once

#include <cstdint>
#include <string>

#include "telvox/src/pjproject_binds/sip_rx_data.h"
#include "telvox_core/abi.h"

namespace telvox {

// An incoming SIP MESSAGE.
struct OnInstantMessageParam {
    std::string fromUri;
    std::string toUri;
    std::string contactUri;
    std::string contentType;
    std::string msgBody;
    SipRxData rdata;

    friend bool operator==(const OnInstantMessageParam&, const OnInstantMessageParam&) = default;
};

// Reads every field; the handle stays with its holder.
OnInstantMessageParam pjprojectBindsOninstantmessageparamFromFfi(telvox_handle param);

}  // namespace telvox
