#pragma once

#include <cstdint>

#include "telvox_core/abi.h"

namespace telvox_core {

// 1 when the host was built against this core's interface, else 0. An
// accepted host's wait time-out takes effect at once.
int32_t acceptHost(const telvox_host_abi* host);

}  // namespace telvox_core
