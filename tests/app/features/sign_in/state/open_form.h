#pragma once

#include <memory>

#include "app/features/sign_in/state/login_notifier.h"
#include "platform/state/scope.h"

namespace corvala::auth {

// A login form's state, kept while this lives, as a form keeps it.
class OpenForm {
public:
    OpenForm(platform::state::Scope& scope, LoginPlace place)
        : key_(LoginKey::next(place)),
          keeping_(scope.listen(loginStateProvider(key_), [](const LoginState&) {})),
          notifier_(scope.notifier(loginStateProvider(key_))) {}

    LoginNotifier* operator->() const { return notifier_.get(); }
    LoginNotifier& operator*() const { return *notifier_; }
    const LoginState& state() const { return notifier_->state(); }

private:
    LoginKey key_;
    platform::state::Subscription keeping_;
    std::shared_ptr<LoginNotifier> notifier_;
};

}  // namespace corvala::auth
