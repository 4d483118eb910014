#pragma once

// A list of immutable records that shares each record with the lists made
// from it: a directory's groups, its flat list and the merged lists hold a
// contact once, each list only a pointer to it. Read like a const vector of
// records; equal when the records are equal one by one.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/indexed_iterator.h"

namespace corvala {

template <typename T>
class SharedRecords {
public:
    using Record = std::shared_ptr<const T>;
    using value_type = T;
    using size_type = std::size_t;

    using const_iterator = platform::IndexedIterator<SharedRecords, T>;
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
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, static_cast<std::ptrdiff_t>(records_.size())}; }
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
