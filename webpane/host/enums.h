#pragma once

// The values that a browser's events carry. Each enumeration travels as its
// position, counted from 0.

#include <cstdint>
#include <string_view>

#include "platform/core/enum_table.h"

namespace webpane {

enum class CefWebviewEvent { jsContextCreated, cookiesCleared, tokenUpdated, accessTokenUpdated };

inline constexpr auto cefWebviewEventTable = [] {
    using enum CefWebviewEvent;
    return platform::makeEnumTable<CefWebviewEvent, std::int64_t>("CefWebviewEvent", {
        {jsContextCreated, 0, "jsContextCreated"},
        {cookiesCleared, 1, "cookiesCleared"},
        {tokenUpdated, 2, "tokenUpdated"},
        {accessTokenUpdated, 3, "accessTokenUpdated"},
    });
}();

constexpr const auto& enumTableOf(CefWebviewEvent) { return cefWebviewEventTable; }

enum class CefPageLoadingState { inProcess, navigationCompleted };

inline constexpr auto cefPageLoadingStateTable = [] {
    using enum CefPageLoadingState;
    return platform::makeEnumTable<CefPageLoadingState, std::int64_t>("CefPageLoadingState", {
        {inProcess, 0, "inProcess"},
        {navigationCompleted, 1, "navigationCompleted"},
    });
}();

constexpr const auto& enumTableOf(CefPageLoadingState) { return cefPageLoadingStateTable; }

// The browser's own status; `ready` is also what first makes a controller ready.
enum class CefWebviewStatus { loading, ready, error, shutdown };

inline constexpr auto cefWebviewStatusTable = [] {
    using enum CefWebviewStatus;
    return platform::makeEnumTable<CefWebviewStatus, std::int64_t>("CefWebviewStatus", {
        {loading, 0, "loading"},
        {ready, 1, "ready"},
        {error, 2, "error"},
        {shutdown, 3, "shutdown"},
    });
}();

constexpr const auto& enumTableOf(CefWebviewStatus) { return cefWebviewStatusTable; }

// Where a browser's popup (an opened drop-down list and the like) lies in
// the browser view, in logical pixels.
struct CefRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const CefRect&, const CefRect&) = default;
};

}  // namespace webpane
