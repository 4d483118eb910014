#pragma once

// A list of immutable records that shares each record with the lists made
// from it: a directory's groups, its flat list and the merged lists hold a
// contact once, each list only a pointer to it. Read like a const vector of
// records; equal when the records are equal one by one.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace corvala {

template <typename T>
class SharedRecords {
public:
    using Record = std::shared_ptr<const T>;
    using value_type = T;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        explicit const_iterator(typename std::vector<Record>::const_iterator at) : at_(at) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type n) const { return *at_[n]; }
        // The shared record itself, to put it into another list.
        const Record& record() const { return *at_; }

        const_iterator& operator++() { return ++at_, *this; }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() { return --at_, *this; }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;
        friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

    private:
        typename std::vector<Record>::const_iterator at_{};
    };
    using iterator = const_iterator;

    SharedRecords() = default;
    // Each record moved into a place of its own; implicit, as a list reads like its vector.
    SharedRecords(std::vector<T> records) {
        records_.reserve(records.size());
        for (T& record : records) records_.push_back(std::make_shared<const T>(std::move(record)));
    }
    SharedRecords(std::initializer_list<T> records) : SharedRecords(std::vector<T>(records)) {}
    explicit SharedRecords(std::vector<Record> records) : records_(std::move(records)) {}

    size_type size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const T& operator[](size_type index) const { return *records_[index]; }
    const T& at(size_type index) const { return *records_.at(index); }
    const T& back() const { return *records_.back(); }
    const_iterator begin() const { return const_iterator(records_.begin()); }
    const_iterator end() const { return const_iterator(records_.end()); }
    const std::vector<Record>& records() const { return records_; }

    void reserve(size_type size) { records_.reserve(size); }
    void shrink_to_fit() { records_.shrink_to_fit(); }
    void push_back(Record record) { records_.push_back(std::move(record)); }
    // Shares the records of another list.
    void append(const SharedRecords& other) {
        records_.insert(records_.end(), other.records_.begin(), other.records_.end());
    }

    friend bool operator==(const SharedRecords& a, const SharedRecords& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::vector<Record> records_;
};

}  // namespace corvala
