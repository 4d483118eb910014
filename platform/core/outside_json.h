#pragma once

// JSON from outside the program (the PBX's replies and token, the event bus,
// SIP bodies, pages) is read once, here, with its size and nesting bounded
// before anything copies, dumps or logs it. nlohmann's parser keeps its own
// stack, but copying, comparing, dumping and masking a value recurse once per
// level: a few hundred kilobytes of brackets overflow the thread's stack. No
// format the program reads nests deeper than a few levels. Pure functions, any
// thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/error.h"

namespace platform {

// The deepest nesting of arrays and objects taken from outside.
inline constexpr std::size_t kOutsideJsonDepth = 64;

// Outside JSON refused: too large, too deep or no JSON. The text names the
// bound or the byte where the syntax fails, never what was read.
class OutsideJsonError : public Error {
public:
    OutsideJsonError(std::string description, bool notJson) : Error(std::move(description)), notJson_(notJson) {}
    // Within the bounds, but no JSON.
    bool notJson() const { return notJson_; }

private:
    bool notJson_;
};

// Why a body of `size` bytes is refused where at most `maxBytes` are taken:
// "larger than <maxBytes> bytes (<size>)".
std::string sizeRefusal(std::size_t size, std::size_t maxBytes);

// Why `text` is refused before it is parsed: more than `maxBytes` bytes, or
// arrays and objects nested deeper than kOutsideJsonDepth; none when within.
std::optional<std::string> outsideJsonRefusal(std::string_view text, std::size_t maxBytes);

// `text` parsed as `Json` (an nlohmann basic_json), within the bounds; throws
// OutsideJsonError otherwise.
template <class Json>
Json parseOutsideJson(std::string_view text, std::size_t maxBytes) {
    if (auto refusal = outsideJsonRefusal(text, maxBytes)) throw OutsideJsonError(*refusal, false);
    try {
        return Json::parse(text);
    } catch (const typename Json::parse_error& error) {
        throw OutsideJsonError("not JSON (syntax error at byte " + std::to_string(error.byte) + ")", true);
    } catch (const typename Json::out_of_range&) {
        // The parser's own refusal of a number no double holds (1e999).
        throw OutsideJsonError("a number beyond a double's range", false);
    }
}

// The same for readers that give none for whatever they cannot read.
template <class Json>
std::optional<Json> readOutsideJson(std::string_view text, std::size_t maxBytes) {
    if (outsideJsonRefusal(text, maxBytes)) return std::nullopt;
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

}  // namespace platform
