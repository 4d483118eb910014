/*
 * Keeps one set of liblinphone callbacks registered for the lifetime of an object, with the owner
 * stored as the set's user data, from which currentOwner reads it back during a callback.
 */
#include "telvox_core/engine/core_callbacks.h"

#include <linphone/core.h>

namespace telvox_core::engine {

CoreCallbacks::CoreCallbacks(LinphoneCore* core, void* owner)
    : core_(core), cbs_(linphone_factory_create_core_cbs(linphone_factory_get())) {
    linphone_core_cbs_set_user_data(cbs_, owner);
    linphone_core_add_callbacks(core_, cbs_);
}

CoreCallbacks::~CoreCallbacks() {
    linphone_core_remove_callbacks(core_, cbs_);
    linphone_core_cbs_unref(cbs_);
}

void* CoreCallbacks::currentOwner(LinphoneCore* core) {
    return linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core));
}

}  // namespace telvox_core::engine
