#include "app/startup/window_overrides.h"

#include <memory>

#include "app/instance/app_instance.h"
#include "app/state/authorization_data.h"

namespace corvala {

std::vector<platform::state::Override> windowOverrides(const AppInstance& instance) {
    const auto& authData = instance.authData();
    return {authorizationDataProvider.overrideWithValue(authData ? std::make_shared<AuthorizationData>(*authData)
                                                                 : nullptr)};
}

}  // namespace corvala
