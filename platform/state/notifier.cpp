/*
 * Gives a notifier access to its build context, which it co-owns, so mounted() can still be asked
 * after the build is dead and the node is gone.
 */
#include "platform/state/notifier.h"

namespace platform::state {

NotifierBase::NotifierBase(Ref& ref) : context_(detail::contextOf(ref).shared_from_this()) {}

NotifierBase::~NotifierBase() = default;

bool NotifierBase::mounted() const { return context_->alive; }

Ref& NotifierBase::ref() const { return detail::refOf(*context_); }

void NotifierBase::publish(detail::Value value) { detail::commit(*context_, std::move(value)); }

const void* NotifierBase::current() const { return context_->current.get(); }

}  // namespace platform::state
