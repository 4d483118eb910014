#pragma once

// The window's REST client and the handles it is made from.

#include <memory>
#include <optional>
#include <string>

#include "app/session/account/endpoint.h"
#include "platform/state/declare.h"

namespace nimbo {
class Api;
}

namespace corvala {

// Seconds a reply may stay silent before it is given up; nothing changes it.
inline const auto apiTimoutProvider = platform::state::cell<std::optional<int>>(15);
// Seconds a request may take in all, however its reply trickles; a call
// record's download gets ten times as long. Nothing changes it.
inline const auto apiDeadlineProvider = platform::state::cell<std::optional<int>>(60);

// "https://" + the endpoint + "/webapi", following every move of the endpoint.
inline const auto nimboApiEndpointProvider = platform::state::derived(
    [](platform::state::Ref& ref) { return "https://" + ref.watch(endpointProvider) + "/webapi"; });

// Made once per window (again only if a time limit changed). It reads the
// endpoint, the tokens and the session through this scope, and resets its
// token gate when the session ends.
std::shared_ptr<nimbo::Api> buildApi(platform::state::Ref& ref);
inline const auto apiProvider = platform::state::derived([](platform::state::Ref& ref) { return buildApi(ref); });

}  // namespace corvala
