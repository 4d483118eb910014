#pragma once

#include <cstdint>
#include <string>

#include "telvox_core/abi.h"

namespace telvox {

// A received SIP message: a short description and the whole text.
struct SipRxData {
    std::string info;
    std::string wholeMsg;

    friend bool operator==(const SipRxData&, const SipRxData&) = default;
};

// Reads every field; the handle stays with its holder.
SipRxData pjprojectBindsSiprxdataFromFfi(telvox_handle data);

}  // namespace telvox
