/*
 * Binds refs and weak refs to one build context, whose alive flag decides whether a weak ref still
 * locks.
 */
#include "platform/state/ref.h"

namespace platform::state {

Ref::Ref(detail::BuildContext& context) : Access(*context.graph, &context), context_(&context) {}

void Ref::onDispose(std::function<void()> action) {
    detail::Batch batch(graph());
    context_->disposers.push_back(std::move(action));
}

bool Ref::alive() const { return context_->alive; }

WeakRef::WeakRef(Ref& ref) : context_(ref.context_->weak_from_this()) { ref.context_->weaklyHeld = true; }

std::shared_ptr<Ref> WeakRef::lock() const {
    const auto context = context_.lock();
    if (!context || !context->alive) return nullptr;
    // Shares ownership of the context but points at its ref, so the context lives as long as this
    // pointer.
    return std::shared_ptr<Ref>(context, &detail::refOf(*context));
}

}  // namespace platform::state
