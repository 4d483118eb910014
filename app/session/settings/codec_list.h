#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/core/box_store/record_box.h"
#include "app/core/storage/stored_records.h"

namespace corvala {

// A codec whose identifier, in lower case, contains one of these words is
// always switched off and never joins the user's list.
inline constexpr std::array<std::string_view, 4> disabledCodecs = {"speex", "g722", "gsm", "l16"};

// The defaults by the first of "pcma", "g729", "opus", "ilbc", "pcmu" that the
// lower-cased identifier contains: priorities 5 to 1 and positions 0 to 4; a
// codec with none of them gets -1 for both.
std::int64_t defaultCodecPrio(std::string_view codecId);
std::int64_t defaultCodecPosition(std::string_view codecId);

// The priority of an enabled codec at a position of the user's list: 7 at
// the top and one less per place, but never below 1, so that moving a codec
// far down never switches it off.
std::int64_t enabledCodecPriority(std::int64_t position);

// At every SIP start: switches the disabled codecs off, then gives the engine
// the stored priorities, or on first use the defaults, which are stored.
void loadDefaultCodecs(store::RecordBox<AppCodec> codecs, CodecPort& engine);

// Replaces the stored list with the defaults, as a first start would make it.
void resetCodecs(store::RecordBox<AppCodec> codecs, CodecPort& engine);

// After the user moved a codec: each codec takes its index in the list as its
// position and, unless switched off, the priority of that position. A codec
// without a stored record fails the whole call before anything changes.
void recalculatePrios(const std::vector<std::shared_ptr<AppCodec>>& inNewOrder, store::RecordBox<AppCodec> codecs,
                      CodecPort& engine);

}  // namespace corvala
