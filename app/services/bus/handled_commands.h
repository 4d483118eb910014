#pragma once

#include <QByteArray>
#include <cstddef>
#include <deque>
#include <set>

namespace corvala {

// The commands a session handled last, each by the SHA-256 of its bytes, so
// that one the broker hands over again is known. Keeps the last `capacity`,
// forgetting the oldest first. One thread.
class HandledCommands {
public:
    explicit HandledCommands(std::size_t capacity) : capacity_(capacity) {}

    bool contains(const QByteArray& body) const;
    void remember(const QByteArray& body);

private:
    std::size_t capacity_;
    std::deque<QByteArray> order_;
    std::multiset<QByteArray> digests_;
};

}  // namespace corvala
