#pragma once

// Subscriptions that live as long as a QObject, typically a widget:
//
//   CallTile::CallTile(state::Scope& scope, int callId, QWidget* parent) : QWidget(parent) {
//       state::watch(this, scope, [this, callId](state::Ref& ref) {
//           const CallState& call = ref.watch(callStateProvider(callId));
//           talkTime_->setText(formatTalkTime(call.talkTime));
//       });
//   }
//
// The build runs at once and again, once per change, when anything it
// watched changes; it stops when the widget is destroyed, and auto-dispose
// values it alone watched are then disposed.

#include <QObject>
#include <utility>

#include "platform/state/scope.h"
#include "platform/state/subscription.h"

namespace platform::state {

// Keeps the subscription until owner is destroyed.
void keepWhileAlive(QObject* owner, Subscription subscription);

template <typename F>
void watch(QObject* owner, Scope& scope, F&& build) {
    keepWhileAlive(owner, scope.watch(std::forward<F>(build)));
}

template <typename T, typename K, typename F>
void listen(QObject* owner, Scope& scope, const Handle<T, K>& handle, F&& onChange, Fire fire = Fire::onChange) {
    keepWhileAlive(owner, scope.listen(handle, std::forward<F>(onChange), fire));
}

}  // namespace platform::state
