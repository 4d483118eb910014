#pragma once

#include <cstdint>

#include "telvox_core/abi.h"

namespace telvox {

// A duration as the core reports it; negative values stay negative.
struct TimeVal {
    int64_t sec = 0;
    int64_t msec = 0;

    friend bool operator==(const TimeVal&, const TimeVal&) = default;
};

// Reads every field; the handle stays with its holder.
TimeVal pjprojectBindsTimevalFromFfi(telvox_handle time);

}  // namespace telvox
