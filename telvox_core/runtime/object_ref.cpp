/*
 * Maps each engine object class to its fixed name and answers "?" for a value outside the
 * enumeration.
 */
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core {

std::string_view objectClassName(ObjectClass objectClass) {
    switch (objectClass) {
    case ObjectClass::Endpoint: return "Endpoint";
    case ObjectClass::Account: return "Account";
    case ObjectClass::Call: return "Call";
    case ObjectClass::AudDevManager: return "AudDevManager";
    case ObjectClass::VidDevManager: return "VidDevManager";
    }
    return "?";
}

}  // namespace telvox_core
