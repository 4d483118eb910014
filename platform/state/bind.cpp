#include "platform/state/bind.h"

namespace platform::state {

namespace {

// A child of the owner, so Qt destroys it (and so ends the subscription)
// together with the owner.
class SubscriptionKeeper final : public QObject {
public:
    SubscriptionKeeper(QObject* owner, Subscription subscription)
        : QObject(owner), subscription_(std::move(subscription)) {}

private:
    Subscription subscription_;
};

}  // namespace

void keepWhileAlive(QObject* owner, Subscription subscription) {
    new SubscriptionKeeper(owner, std::move(subscription));
}

}  // namespace platform::state
