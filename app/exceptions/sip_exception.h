#pragma once

#include "app/exceptions/app_exception.h"

namespace corvala {

// A failure on the SIP side.
class SipException : public AppException {
protected:
    using AppException::AppException;
};

}  // namespace corvala
