/*
 * Changes to a group's call themes go to the server first, and the list is then fetched again
 * instead of being edited in place. The free coroutines join the request and the reload into one
 * task, and the creating and deleting methods hand that task to track and wait for it. Attaching a
 * theme to a call changes no list, so it is awaited directly.
 */
#include "app/features/operator/state/call_theme_notifier.h"

#include "app/session/account/nimbo_api.h"
#include "nimbo_api/client/api.h"

namespace corvala {

namespace state = platform::state;
using Themes = std::vector<nimbo::Calltheme>;

namespace {

// Coroutines that outlive the notifier get what they need as arguments.

QCoro::Task<Themes> callThemeList(std::shared_ptr<nimbo::Api> api, std::int64_t groupId) {
    auto listing = api->callThemeList(groupId);
    co_return co_await listing;
}

// If the creation throws, the reload never starts and the exception leaves through this one task.
QCoro::Task<Themes> createThenList(std::shared_ptr<nimbo::Api> api, std::int64_t groupId, nimbo::Calltheme theme) {
    // The created theme reaches the list only through the reload.
    auto creating = api->callThemeNew(groupId, std::move(theme));
    co_await creating;
    auto listing = api->callThemeList(groupId);
    co_return co_await listing;
}

QCoro::Task<Themes> deleteThenList(std::shared_ptr<nimbo::Api> api, std::int64_t groupId, std::int64_t id) {
    auto deleting = api->callThemeDelete(groupId, id);
    co_await deleting;
    auto listing = api->callThemeList(groupId);
    co_return co_await listing;
}

}  // namespace

CallThemeNotifier::CallThemeNotifier(state::Ref& ref, std::int64_t groupId) : AsyncNotifier(ref), groupId_(groupId) {
    track(callThemeList(ref.read(apiProvider), groupId));
}

// Unlike the public constructor, this one starts no request; the tag argument serves only to
// select it.
CallThemeNotifier::CallThemeNotifier(state::Ref& ref, std::int64_t groupId, Unloaded)
    : AsyncNotifier(ref), groupId_(groupId) {}

QCoro::Task<> CallThemeNotifier::callThemeNew(nimbo::Calltheme calltheme) {
    // The local lives in the coroutine's frame, so it is held across the suspension below.
    auto self = keepAlive();
    auto tracking =
        track(createThenList(ref().read(apiProvider), groupId_, std::move(calltheme)), state::Loading::hidden);
    co_await tracking;
}

QCoro::Task<> CallThemeNotifier::callThemeDelete(std::int64_t id) {
    auto self = keepAlive();
    auto tracking = track(deleteThenList(ref().read(apiProvider), groupId_, id), state::Loading::hidden);
    co_await tracking;
}

QCoro::Task<> CallThemeNotifier::callThemeSave(std::int64_t id, nimbo::ConnectionIdRequest request) {
    auto self = keepAlive();
    auto saving = ref().read(apiProvider)->callThemeSave(groupId_, id, std::move(request));
    // Not passed to track, so a failure reaches the caller who awaits this and not the list's
    // state.
    co_await saving;
}

}  // namespace corvala
