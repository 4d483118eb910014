#include "app/startup/window_overrides.h"

#include <memory>

#include "app/instance/app_instance.h"
#include "app/state/authorization_data.h"
#include "app/state/settings_provider.h"

namespace corvala {

std::vector<platform::state::Override> windowOverrides(const AppInstance& instance) {
    const auto& authData = instance.authData();
    std::vector<platform::state::Override> overrides = {authorizationDataProvider.overrideWithValue(
        authData ? std::make_shared<AuthorizationData>(*authData) : nullptr)};
    if (instance.windowConfig().windowType == WindowType::main) {
        overrides.push_back(settingsProvider.overrideWith(
            [&instance](platform::state::Ref& ref) { return mainWindowSettings(ref, instance.boxes()); }));
    }
    return overrides;
}

}  // namespace corvala
