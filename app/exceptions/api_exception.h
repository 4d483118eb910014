#pragma once

#include "app/exceptions/app_exception.h"

namespace corvala {

// A REST operation was refused: the PBX or the service bus answered, or the
// token gate held the request back. The API executor passes these through
// unchanged; every other failure becomes RequestInternalError.
class ApiException : public AppException {
protected:
    using AppException::AppException;
};

}  // namespace corvala
