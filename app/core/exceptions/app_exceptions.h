#pragma once

// The app's side of the exception family whose root is platform::Error: the
// SIP and device failures. The REST client's kinds are in nimbo_api/errors.h;
// failure_text.h words any of them for the user.

#include <string>

#include "platform/core/error.h"
#include "telvox/pjproject_binds/enums.h"

namespace corvala {

// Defined beside the root so that the REST client's failures, below the app,
// can belong to it.
using platform::AppException;

// A failure on the SIP side.
class SipException : public AppException {
protected:
    using AppException::AppException;
};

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

// A stored audio or video device is not there, or its information cannot be
// read; the device code logs it and falls back to the default device.
class DeviceException : public AppException {
public:
    DeviceException() : AppException("DeviceException") {}
};

}  // namespace corvala
