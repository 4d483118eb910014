#pragma once

// The signed-in user as screens see it, and the user's settings from the PBX.

#include <QCoroTask>
#include <optional>
#include <string>

#include "app/core/models/session_records.h"
#include "app/session/account/domain.h"
#include "app/session/instance/instance_handles.h"
#include "nimbo_api/user_settings.h"
#include "platform/state/async.h"
#include "platform/state/declare.h"

namespace corvala {

// The placeholders ("???", 0) while nobody is signed in.
inline const auto userProvider = platform::state::derived([](platform::state::Ref& ref) {
    const auto& session = ref.watch(authorizationDataProvider);
    return session ? AppUser::fromSession(*session) : AppUser::signedOut();
});

// "user@domain", the key of per-user data; "???@???" while signed out.
inline const auto userIdentiferProvider = platform::state::derived([](platform::state::Ref& ref) {
    return ref.watch(userProvider).userName + "@" + ref.watch(domainProvider).domainName;
});

// GET /user/{id}/settings once per sign-in; none while signed out.
QCoro::Task<std::optional<nimbo::User>> fetchUserSettings(platform::state::Ref& ref);
inline const auto userSettingsProvider = platform::state::async(fetchUserSettings);

}  // namespace corvala
