#pragma once

#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "app/core/storage/stored_records.h"

namespace corvala::settings_pages {

// The part of a codec id before the first "/", upper-cased: "PCMA" for
// "pcma/8000/1".
QString getCodecName(std::string_view codecId);

// The stored codecs in the order the user sees them: by position, then the
// entries whose position is outside the list or taken by an earlier one, in
// the order given, so that every codec shows once.
std::vector<std::shared_ptr<AppCodec>> codecsInListOrder(std::vector<std::shared_ptr<AppCodec>> stored);

// The list after a drop that took the row at `from` to the gap before the
// row at `to` (the list's length for the end).
std::vector<std::shared_ptr<AppCodec>> afterDrop(std::vector<std::shared_ptr<AppCodec>> shown, int from, int to);

}  // namespace corvala::settings_pages
