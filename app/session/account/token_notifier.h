#pragma once

#include <optional>
#include <string>

#include "app/core/models/session_records.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// Keeps the tokens that requests carry: the PBX tokens follow the session
// (and every renewal), the service-bus token follows its sign-in. Memory only.
class TokenNotifier : public platform::state::Notifier<TokenControl> {
public:
    explicit TokenNotifier(platform::state::Ref& ref);

    // Replaces the PBX tokens and keeps the service-bus token.
    void setNimboTokens(std::optional<std::string> token, std::optional<std::string> refreshToken);
    // Replaces the service-bus token and keeps the PBX tokens.
    void setPellixTokens(std::optional<std::string> token);
};

inline const auto tokenProvider = platform::state::notifier<TokenNotifier>();

}  // namespace corvala
