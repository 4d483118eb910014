#pragma once

// The signed-in user's domain, and its settings from the PBX.

#include <QCoroTask>
#include <optional>

#include "app/core/models/session_records.h"
#include "app/session/instance/instance_handles.h"
#include "nimbo_api/domain_settings.h"
#include "platform/state/async.h"
#include "platform/state/declare.h"

namespace corvala {

// The placeholders ("???", 0) while nobody is signed in.
inline const auto domainProvider = platform::state::derived([](platform::state::Ref& ref) {
    const auto& session = ref.watch(authorizationDataProvider);
    return session ? Domain::fromSession(*session) : Domain::signedOut();
});

// GET /domain/settings 2 s after each sign-in; none while signed out. A
// computation overtaken during its wait sends nothing.
QCoro::Task<std::optional<nimbo::DomainSettings>> fetchDomainSettings(platform::state::Ref& ref);
inline const auto domainSettingsProvider = platform::state::async(fetchDomainSettings);

}  // namespace corvala
