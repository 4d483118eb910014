#pragma once

#include <stdexcept>

namespace store {

// The one exception family of the store: damaged files, values it cannot
// encode or decode, boxes it cannot open or write. what() is the message.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace store
