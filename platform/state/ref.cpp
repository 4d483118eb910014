#include "platform/state/ref.h"

namespace platform::state {

Ref::Ref(detail::BuildContext& context) : Access(*context.graph, &context), context_(&context) {}

void Ref::onDispose(std::function<void()> action) {
    detail::Batch batch(graph());
    context_->disposers.push_back(std::move(action));
}

bool Ref::alive() const { return context_->alive; }

}  // namespace platform::state
