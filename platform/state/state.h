#pragma once

// The per-window reactive state container: handles (declare.h) name values
// that each Scope builds on first use; async.h adds async values (QCoro),
// bind.h ties subscriptions to QObjects. The idiom with examples from the app:
// docs/architecture.md, "State: handles and notifiers".
//
// How a change travels: it marks the direct watchers of a value dirty and
// everything further downstream "to check". When the outermost operation
// returns, the marked values that something listens to (or a watching build
// depends on) are brought up to date by pulling: a value to check first
// brings its own inputs up to date, in the order it watched them, and is
// recomputed only if one of them really changed. So within one change every
// derived value is computed at most once, a chain settles with one
// notification per value, a read never returns a stale value, and a derived
// value that recomputes to an equal one stops the change there. Values that
// nobody listens to are recomputed lazily, on their next read. Writes made
// inside a listener are delivered after that listener returns. A failing
// listener, watching build or disposer is reported to the error sink and the
// delivery goes on; a failing derived build keeps its exception, which read
// and watch rethrow until its next successful build. A dependency cycle is a
// std::logic_error.

#include "platform/state/declare.h"
#include "platform/state/handle.h"
#include "platform/state/notifier.h"
#include "platform/state/ref.h"
#include "platform/state/scope.h"
#include "platform/state/subscription.h"
