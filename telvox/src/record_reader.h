#pragma once

#include "telvox/src/handle_batch.h"
#include "telvox/src/native_symbols.h"
#include "telvox_core/abi.h"

namespace telvox {

// Reads a record handle the way every record is read: all getters first, in
// field order, keeping the handles they return (texts, nested records,
// lists) until the reader goes, which releases them in field order whether
// the conversion that follows succeeded or threw. The record handle itself
// stays with its holder.
class RecordReader {
public:
    explicit RecordReader(telvox_handle record) : record_(record) {}

    // A number, flag or enumeration number.
    template <typename Getter>
    auto value() {
        return boundOnce<Getter>()(record_);
    }

    // A text, nested record or list, as a handle released with `ReleaseSymbol`.
    template <typename Getter, typename ReleaseSymbol = sym::telvox_std_string_release_handle>
    telvox_handle handle() {
        const auto getter = boundOnce<Getter>();
        return held_.take<ReleaseSymbol>([&] { return getter(record_); });
    }

private:
    telvox_handle record_;
    HandleBatch held_;
};

}  // namespace telvox
