#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nimbo {

// Percent-encoding of what the app puts into request addresses and form
// bodies. Only the unreserved characters (letters, digits, "-._~") stay as
// they are; every other byte of the UTF-8 text is written as %XX, so "+",
// "&", "=" and "/" in a password or a search text reach the server as typed.

// A query key or value, or a form field: a blank becomes "+".
std::string encodeQueryComponent(std::string_view text);

// One path segment: a blank becomes "%20" and "/" is encoded too, so a
// parameter stays one segment. Throws std::invalid_argument for "", "." and
// "..", which would name another path.
std::string encodePathSegment(std::string_view text);

// "k=v&k=v" in the given order, every key and value encoded as above.
std::string encodeQuery(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace nimbo
