/*
 * Checks handles that the exports receive before their contents reach the engine or the event
 * sink.
 */
#include "telvox_core/exports/abi_values.h"

#include "telvox_core/runtime/diagnostics.h"
#include "telvox_core/runtime/event_sink.h"

namespace telvox_core {

ObjectRef objectArgument(telvox_handle handle, ObjectClass expected, std::string_view operation) {
    const auto* found = handles().find<ObjectHandle>(handle, operation);
    if (!found) return {};
    // Accounts and calls share one handle type, so find() accepts either; only the class stored in
    // the object tells them apart.
    if (found->object.objectClass != expected) {
        reportProblem(std::string(operation) + ": expected a " + std::string(objectClassName(expected)) +
                      " handle, got " + found->typeName());
        return {};
    }
    return found->object;
}

void registerReceiver(telvox_handle proxy, std::string_view operation) {
    // If the handle is no proxy, the present receiver stays.
    if (const auto* found = handles().find<ProxyHandle>(proxy, operation)) events().setReceiver(found->receiver);
}

}  // namespace telvox_core
