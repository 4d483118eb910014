#pragma once

#include <cstdint>
#include <memory>

namespace telvox {

// The token that identifies an app object handed to the core (the callback
// receiver): the same for the same object on this thread, distinct between
// objects. Remembering a token never keeps its object alive.
uint64_t getObjectToken(const std::shared_ptr<const void>& object);

}  // namespace telvox
