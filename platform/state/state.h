#pragma once

// The per-window reactive state container. See docs/architecture.md, "State".
// async.h adds async values (QCoro); bind.h ties subscriptions to QObjects.

#include "platform/state/declare.h"
#include "platform/state/handle.h"
#include "platform/state/notifier.h"
#include "platform/state/ref.h"
#include "platform/state/scope.h"
#include "platform/state/subscription.h"
