// The one place where the window's handles reach its AppInstance.
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "platform/state/scope.h"

namespace corvala {

void AppInstance::followState(platform::state::Scope* scope) {
    mirror_.cancel();
    state_ = scope;
    if (!scope) return;
    mirror_ = scope->watch([this](platform::state::Ref& ref) {
        // Watched first: the language is loaded before anything below reads a text.
        const l10n::CorvalaLocalizations& texts = ref.watch(textsProvider);
        authData_ = ref.watch(authorizationDataProvider);
        dnd_ = ref.watch(dndProvider);
        lang_ = ref.watch(langProvider);
        if (window_) showValues(texts);
    });
}

}  // namespace corvala
