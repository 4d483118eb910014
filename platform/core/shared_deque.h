#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/core/indexed_iterator.h"

namespace platform {

// An immutable-looking list of values for state records that only grow at
// their ends (a chat's history, a registry): a copy costs O(1), and adding at
// either end costs O(1) amortised. Copies share one store of elements and
// each sees its own range of it; a copy that adds at an end another copy has
// already grown past takes its own store first (O(n), once), so every copy
// keeps the elements it had. The elements are shared pointers, so a value
// held elsewhere (a record in a box) can be listed without a copy of it.
//
// One thread: copies share their store without a lock.
template <typename T>
class SharedDeque {
public:
    using Element = std::shared_ptr<const T>;
    using value_type = T;

    using const_iterator = IndexedIterator<SharedDeque, T>;
    using iterator = const_iterator;

    SharedDeque() = default;
    SharedDeque(std::initializer_list<T> items) {
        for (const auto& item : items) push_back(item);
    }
    explicit SharedDeque(const std::vector<T>& items) {
        for (const auto& item : items) push_back(item);
    }

    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    bool empty() const { return begin_ == end_; }

    const T& operator[](std::size_t i) const { return *shared(i); }
    const T& at(std::size_t i) const {
        if (i >= size()) throw std::out_of_range("SharedDeque::at");
        return (*this)[i];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size() - 1]; }
    // The element itself, to share it further.
    const Element& shared(std::size_t i) const {
        return store_->items[static_cast<std::size_t>(begin_ - store_->first) + i];
    }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, static_cast<std::ptrdiff_t>(size())}; }

    void push_front(Element element) {
        ownFront();
        store_->items.push_front(std::move(element));
        --store_->first;
        --begin_;
    }
    void push_front(T value) { push_front(std::make_shared<const T>(std::move(value))); }
    void push_back(Element element) {
        ownBack();
        store_->items.push_back(std::move(element));
        ++end_;
    }
    void push_back(T value) { push_back(std::make_shared<const T>(std::move(value))); }
    void clear() {
        store_.reset();
        begin_ = end_ = 0;
    }

    // The first `count` elements (all when there are fewer), sharing them: O(1).
    SharedDeque first(std::size_t count) const {
        SharedDeque part = *this;
        if (count < size()) part.end_ = begin_ + static_cast<std::ptrdiff_t>(count);
        return part;
    }

    // A copy of the values.
    explicit operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const SharedDeque& a, const SharedDeque& b) {
        if (a.size() != b.size()) return false;
        if (a.store_ == b.store_ && a.begin_ == b.begin_) return true;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a.shared(i) != b.shared(i) && !(a[i] == b[i])) return false;
        }
        return true;
    }

private:
    struct Store {
        std::deque<Element> items;
        // The position of items.front() in the positions that copies use.
        std::ptrdiff_t first = 0;
    };

    bool ownsFront() const { return store_ && store_->first == begin_; }
    bool ownsBack() const {
        return store_ && store_->first + static_cast<std::ptrdiff_t>(store_->items.size()) == end_;
    }
    void ownFront() {
        if (!ownsFront()) takeOwnStore();
    }
    void ownBack() {
        if (!ownsBack()) takeOwnStore();
    }
    void takeOwnStore() {
        auto own = std::make_shared<Store>();
        own->first = begin_;
        for (std::size_t i = 0; i < size(); ++i) own->items.push_back(shared(i));
        store_ = std::move(own);
    }

    std::shared_ptr<Store> store_;
    std::ptrdiff_t begin_ = 0;
    std::ptrdiff_t end_ = 0;
};

}  // namespace platform
