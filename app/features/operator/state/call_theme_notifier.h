#pragma once

#include <QCoroTask>
#include <cstdint>
#include <memory>
#include <vector>

#include "nimbo_api/operator_records.h"
#include "platform/state/async.h"
#include "platform/state/declare.h"

namespace nimbo {
class Api;
}

namespace corvala {

// The call themes of one distribution group, in the server's order: loaded
// when first watched, reloaded after each creation or deletion.
class CallThemeNotifier : public platform::state::AsyncNotifier<std::vector<nimbo::Calltheme>> {
public:
    CallThemeNotifier(platform::state::Ref& ref, std::int64_t groupId);

    // Creates the theme and loads the list again; a failure of either shows
    // as the error state, the old list staying shown meanwhile.
    QCoro::Task<> callThemeNew(nimbo::Calltheme calltheme);
    // Deletes the theme and loads the list again, as above.
    QCoro::Task<> callThemeDelete(std::int64_t id);
    // Attaches the theme to a call; fails with the operation's exception and
    // leaves the list alone.
    QCoro::Task<> callThemeSave(std::int64_t id, nimbo::ConnectionIdRequest request);

protected:
    // A list shown without asking the PBX (the screen tour): the state stays
    // loading until the subclass sets it.
    struct Unloaded {};
    CallThemeNotifier(platform::state::Ref& ref, std::int64_t groupId, Unloaded);

private:
    std::int64_t groupId_;
};

// One member per group, created when a screen first watches it and disposed
// as soon as none does.
inline const auto callThemeProvider =
    platform::state::notifierFamily<std::int64_t, CallThemeNotifier>({.autoDispose = true});

}  // namespace corvala
