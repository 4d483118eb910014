#pragma once

#include "app/exceptions/app_exception.h"

namespace corvala {

// A stored audio or video device is not there, or its information cannot be
// read; the device code logs it and falls back to the default device.
class DeviceException : public AppException {
public:
    DeviceException() : AppException("DeviceException") {}
};

}  // namespace corvala
