/*
 * Lets standard algorithms and range-for walk a list that offers only access by index. Steps in
 * either direction rest on += and -=, and element access on operator*. Moving and comparing use
 * the position alone, so the list is touched only when an element is read.
 */
#pragma once

#include <compare>
#include <cstddef>
#include <iterator>

namespace platform {

// A random-access iterator over a list read by index (`list[i]` gives a
// const T&): a pointer to the list and a position in it.
template <typename List, typename T>
class IndexedIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    IndexedIterator() = default;
    // The list is not owned and must outlive the iterator.
    IndexedIterator(const List* list, std::ptrdiff_t at) : list_(list), at_(at) {}

    // The position is not checked here. The list must return a reference to an element it stores,
    // since a temporary would dangle.
    reference operator*() const { return (*list_)[static_cast<std::size_t>(at_)]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    IndexedIterator& operator++() { return *this += 1; }
    IndexedIterator operator++(int) {
        auto was = *this;
        ++*this;
        return was;
    }
    IndexedIterator& operator--() { return *this -= 1; }
    IndexedIterator operator--(int) {
        auto was = *this;
        --*this;
        return was;
    }
    IndexedIterator& operator+=(difference_type n) {
        at_ += n;
        return *this;
    }
    IndexedIterator& operator-=(difference_type n) {
        at_ -= n;
        return *this;
    }
    friend IndexedIterator operator+(IndexedIterator it, difference_type n) { return it += n; }
    friend IndexedIterator operator+(difference_type n, IndexedIterator it) { return it += n; }
    friend IndexedIterator operator-(IndexedIterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const IndexedIterator& a, const IndexedIterator& b) { return a.at_ - b.at_; }
    // Lists are not compared, so both iterators must come from the same one.
    friend bool operator==(const IndexedIterator& a, const IndexedIterator& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const IndexedIterator& a, const IndexedIterator& b) { return a.at_ <=> b.at_; }

private:
    const List* list_ = nullptr;
    // Signed, so that distances can be negative: 2 - 5 gives -3.
    std::ptrdiff_t at_ = 0;
};

}  // namespace platform
