#pragma once

#include <cstdint>
#include <functional>
#include <set>

namespace corvala {

// The contacts the user opened in one list, by id, so that a tile made
// again for one of them (scrolled back into view) opens at first.
class OpenedContacts {
public:
    bool contains(std::int64_t id) const { return ids_.contains(id); }
    // What a tile of that contact reports its opening and closing to.
    std::function<void(bool)> follower(std::int64_t id) {
        return [this, id](bool open) { open ? (void)ids_.insert(id) : (void)ids_.erase(id); };
    }

private:
    std::set<std::int64_t> ids_;
};

}  // namespace corvala
