#pragma once

#include <exception>
#include <optional>
#include <utility>

namespace platform::state {

enum class AsyncStatus { loading, data, error };

// The value of an asynchronous computation. The latest data stays while a
// new computation loads and when it fails, so a screen can keep showing it.
template <typename T>
struct AsyncValue {
    AsyncStatus status = AsyncStatus::loading;
    std::optional<T> value;    // the latest data, if any arrived yet
    std::exception_ptr error;  // set in the error state only

    static AsyncValue ofData(T data) { return {AsyncStatus::data, std::move(data), nullptr}; }
    AsyncValue asLoading() const { return {AsyncStatus::loading, value, nullptr}; }
    AsyncValue withError(std::exception_ptr failure) const { return {AsyncStatus::error, value, std::move(failure)}; }

    bool isLoading() const { return status == AsyncStatus::loading; }
    bool hasValue() const { return value.has_value(); }
    bool hasError() const { return status == AsyncStatus::error; }

    friend bool operator==(const AsyncValue&, const AsyncValue&) = default;
};

}  // namespace platform::state
