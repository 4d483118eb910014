#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace store {

// A box key: an unsigned 32-bit integer or a text of at most 255 UTF-8 bytes.
// Keys order integers first (ascending), then texts by UTF-16 code units,
// which is the order keys() and values() give.
class Key {
public:
    static constexpr std::size_t maxTextBytes = 255;

    Key(std::string text);
    Key(std::string_view text) : Key(std::string(text)) {}
    Key(const char* text) : Key(std::string(text)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Key(T integer) : value_(checkedInteger(std::in_range<std::uint32_t>(integer), static_cast<std::uint32_t>(integer))) {}

    bool isInteger() const { return std::holds_alternative<std::uint32_t>(value_); }
    std::uint32_t integer() const;
    const std::string& text() const;

    // Log form: the integer in decimal, a text in double quotes.
    std::string toString() const;

    friend bool operator==(const Key&, const Key&) = default;
    friend std::strong_ordering operator<=>(const Key& a, const Key& b);

private:
    static std::uint32_t checkedInteger(bool inRange, std::uint32_t value);

    std::variant<std::uint32_t, std::string> value_;
};

// Orders UTF-8 texts as their UTF-16 forms would order code unit by code unit.
std::strong_ordering compareUtf16(std::string_view a, std::string_view b);

}  // namespace store
