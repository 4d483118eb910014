#pragma once

#include <cstdint>

namespace telvox {

// The token that identifies an app object handed to the core (the callback
// receiver): the same for the same object on this thread, distinct between
// objects alive at the same time. The map holds no reference to the object;
// the object forgets its token when its life ends.
uint64_t getObjectToken(const void* object);
bool hasObjectToken(const void* object);
void forgetObjectToken(const void* object);

}  // namespace telvox
