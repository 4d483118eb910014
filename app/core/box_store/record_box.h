#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/core/box_store/box.h"

namespace store {

// A box seen as holding records of type T. A value of another type in it is
// an error when it is read.
template <std::derived_from<Record> T>
class RecordBox {
public:
    explicit RecordBox(Box& box) : box_(&box) {}

    Box& box() const { return *box_; }
    std::size_t length() const { return box_->length(); }
    std::vector<Key> keys() const { return box_->keys(); }

    // nullptr when the key is absent.
    std::shared_ptr<T> get(const Key& key) const { return box_->get(key).template asRecord<T>(); }
    std::vector<std::shared_ptr<T>> values() const {
        std::vector<std::shared_ptr<T>> records;
        for (const auto& value : box_->values()) records.push_back(value.template asRecord<T>());
        return records;
    }

    void put(const Key& key, std::shared_ptr<T> record) { box_->put(key, Value(std::move(record))); }
    std::uint32_t add(std::shared_ptr<T> record) { return box_->add(Value(std::move(record))); }
    void remove(const Key& key) { box_->remove(key); }
    void clear() { box_->clear(); }

private:
    Box* box_;
};

}  // namespace store
