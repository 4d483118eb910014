#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/models/webview_url_type.h"

namespace corvala {

// Identity of one embedded web panel: at most one account panel and one
// operator card, and one invite panel per address.
struct WebviewId {
    std::optional<std::string> initialUrl{};  // only invite panels have one
    WebviewUrlType type = WebviewUrlType::account;

    std::string toString() const;
    friend bool operator==(const WebviewId&, const WebviewId&) = default;
};

}  // namespace corvala

template <>
struct std::hash<corvala::WebviewId> {
    std::size_t operator()(const corvala::WebviewId& id) const noexcept;
};
