/*
 * Holds each digest twice, in a queue for its age and in a multiset for the lookup, so both must
 * change together.
 */
#include "app/services/bus/handled_commands.h"

#include <QCryptographicHash>

namespace corvala {
namespace {

QByteArray digestOf(const QByteArray& body) {
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256);
}

}  // namespace

bool HandledCommands::contains(const QByteArray& body) const {
    return digests_.contains(digestOf(body));
}

void HandledCommands::remember(const QByteArray& body) {
    order_.push_back(digestOf(body));
    digests_.insert(order_.back());
    if (order_.size() <= capacity_) return;
    // Erasing by iterator removes one copy: with capacity 2, after A, A, B one A is still known.
    digests_.erase(digests_.find(order_.front()));
    order_.pop_front();
}

}  // namespace corvala
