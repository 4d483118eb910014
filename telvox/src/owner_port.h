#pragma once

#include <functional>

namespace telvox {

// The owner thread's side of a callback waiter: runs each posted action on
// the owner's thread, in posting order. The waiter posts one action per
// wake-up.
class OwnerPort {
public:
    virtual ~OwnerPort() = default;
    virtual void post(std::function<void()> action) = 0;
};

}  // namespace telvox
