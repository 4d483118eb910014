#include "app/core/box_store/key.h"

#include "app/core/box_store/store_error.h"

namespace store {

namespace {

// Decodes one code point leniently: a malformed byte stands for itself, so
// that every byte string still has a total order.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    auto byte = static_cast<unsigned char>(text[pos++]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (extra == 0 || pos + extra > text.size()) return byte;
    std::uint32_t codePoint = byte & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return byte;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    pos += extra;
    return codePoint;
}

// The first UTF-16 code unit of a code point: a lead surrogate above the BMP.
std::uint32_t firstCodeUnit(std::uint32_t codePoint) {
    return codePoint < 0x10000 ? codePoint : 0xD800 + ((codePoint - 0x10000) >> 10);
}

}  // namespace

std::strong_ordering compareUtf16(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        auto x = nextCodePoint(a, i);
        auto y = nextCodePoint(b, j);
        if (x == y) continue;
        // Code points on the same side of the BMP boundary order as their
        // code units do; across it only the first code unit decides.
        if ((x < 0x10000) == (y < 0x10000)) return x <=> y;
        return firstCodeUnit(x) <=> firstCodeUnit(y);
    }
    if (auto order = (i < a.size()) <=> (j < b.size()); order != 0) return order;
    // Equal as code points but different bytes (one side malformed): the
    // bytes decide, so that the order agrees with equality.
    return a <=> b;
}

Key::Key(std::string text) : value_(std::move(text)) {
    if (this->text().size() > maxTextBytes) {
        throw StoreError("Text keys must be at most 255 bytes of UTF-8.");
    }
}

std::uint32_t Key::checkedInteger(bool inRange, std::uint32_t value) {
    if (!inRange) throw StoreError("Integer keys need to be in the range 0 - 0xFFFFFFFF.");
    return value;
}

std::uint32_t Key::integer() const {
    if (!isInteger()) throw StoreError("The key " + toString() + " is not an integer.");
    return std::get<std::uint32_t>(value_);
}

const std::string& Key::text() const {
    if (isInteger()) throw StoreError("The key " + toString() + " is not a text.");
    return std::get<std::string>(value_);
}

std::string Key::toString() const {
    if (isInteger()) return std::to_string(std::get<std::uint32_t>(value_));
    return '"' + std::get<std::string>(value_) + '"';
}

std::strong_ordering operator<=>(const Key& a, const Key& b) {
    if (a.isInteger() != b.isInteger()) return a.isInteger() ? std::strong_ordering::less : std::strong_ordering::greater;
    if (a.isInteger()) return std::get<std::uint32_t>(a.value_) <=> std::get<std::uint32_t>(b.value_);
    return compareUtf16(std::get<std::string>(a.value_), std::get<std::string>(b.value_));
}

}  // namespace store
