#pragma once

#include <string>

namespace corvala {

// The name under which an offered file is saved: only the last segment of
// the offered path ("\" counts as "/"), without control characters and
// leading dots, "file" for nothing left, "." and "..", and at most 255 UTF-8
// bytes with the extension kept.
std::string safeFileName(const std::string& offered);

}  // namespace corvala
