#pragma once

#include <memory>
#include <string_view>

namespace telvox_core {

enum class ObjectClass { Endpoint, Account, Call, AudDevManager, VidDevManager };

std::string_view objectClassName(ObjectClass objectClass);

// One engine object as handles refer to it. Handles copied from one another
// share the object, and the object's address is its identity: the engine
// must keep one object per native thing (one per call, not one per event).
struct ObjectRef {
    ObjectClass objectClass = ObjectClass::Endpoint;
    std::shared_ptr<void> object;

    // For the engine's own classes, which name their class in kObjectClass.
    template <typename T>
    static ObjectRef of(std::shared_ptr<T> object) {
        return {T::kObjectClass, std::move(object)};
    }

    const void* identity() const { return object.get(); }
    explicit operator bool() const { return object != nullptr; }
};

}  // namespace telvox_core
