#pragma once

#include <QString>

#include "telvox/src/pjproject_binds/enums.h"

namespace utils {

// A SIP status as the user reads it, in the current language; codes without
// a text of their own read as a system error.
QString sipStatusToString(telvox::PjsipStatusCode code);

}  // namespace utils
