#include "app/startup/window_overrides.h"

#include "app/instance/app_instance.h"
#include "app/instance/instance_handles.h"

namespace corvala {

std::vector<platform::state::Override> windowOverrides(const AppInstance& instance) {
    return {authorizationDataProvider.overrideWithValue(instance.authData()),
            dndProvider.overrideWithValue(instance.dnd()), langProvider.overrideWithValue(instance.lang())};
}

}  // namespace corvala
