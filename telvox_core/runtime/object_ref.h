#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace telvox_core {

enum class ObjectClass { Endpoint, Account, Call, AudDevManager, VidDevManager };

constexpr std::string_view objectClassName(ObjectClass objectClass) {
    switch (objectClass) {
    case ObjectClass::Endpoint: return "Endpoint";
    case ObjectClass::Account: return "Account";
    case ObjectClass::Call: return "Call";
    case ObjectClass::AudDevManager: return "AudDevManager";
    case ObjectClass::VidDevManager: return "VidDevManager";
    }
    return "?";
}

// One engine object as handles refer to it: its class and the engine's id of
// it, which together are its identity. The engine never reuses an id; the
// engine-wide objects (endpoint, device managers) have the id 0, and every
// account or call made while the engine was not running has the id -1. The
// empty reference stands for no object.
struct ObjectRef {
    ObjectClass objectClass = ObjectClass::Endpoint;
    int32_t id = 0;
    bool present = false;

    static ObjectRef of(ObjectClass objectClass, int32_t id = 0) { return {objectClass, id, true}; }

    explicit operator bool() const { return present; }
    friend auto operator<=>(const ObjectRef&, const ObjectRef&) = default;
};

}  // namespace telvox_core
