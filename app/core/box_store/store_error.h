#pragma once

#include "platform/core/error.h"

namespace store {

// The one exception family of the store: damaged files, values it cannot
// encode or decode, boxes it cannot open or write. what() is the message.
class StoreError : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace store
