/*
 * Runs a document load at once and keeps its end, normal or thrown, in a completion for later
 * awaiters.
 */
#include "app/session/settings/sip_config_providers.h"

namespace corvala {

DocumentLoad runDocumentLoad(const std::function<void()>& load) {
    auto outcome = std::make_shared<platform::Completion<std::monostate>>();
    try {
        load();
        outcome->complete({});
    } catch (...) {
        outcome->fail(std::current_exception());
    }
    return outcome;
}

}  // namespace corvala
