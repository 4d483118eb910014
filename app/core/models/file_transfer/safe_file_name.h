#pragma once

#include <cstddef>
#include <string>

namespace corvala {

// File names are at most this many bytes on the file systems the program
// saves to (NAME_MAX).
inline constexpr std::size_t maxFileNameBytes = 255;
// What a download adds to a safe name: " (9999)" before the extension while
// it looks for a free name, and ".part" while it is written.
inline constexpr std::size_t downloadSuffixBytes = 12;

// The name under which an offered file is saved: only the last segment of
// the offered path ("\" counts as "/"), without control and format characters
// (the latter would let "x\u202Efdp.exe" show as "xexe.pdf"), without leading
// dots, "file" for nothing left, "." and "..", and short enough that the
// download's suffixes still fit a file name: at most 243 UTF-8 bytes, cut at
// a character boundary, with the extension kept.
std::string safeFileName(const std::string& offered);

}  // namespace corvala
