/*
 * Reads media stream records, alone or as a list. All seven fields are plain numbers, so the
 * getters are called directly on the handle, without the RecordReader that records with handle
 * fields use.
 */
#include "telvox/src/pjproject_binds/call_media_info.h"

#include "telvox/src/native_list.h"
#include "telvox/src/native_symbols.h"

namespace telvox {
namespace {

// Gives the walk the list's symbols together with the element release, so an element handle is
// released before the iterator moves on.
TELVOX_NATIVE_RECORD_LIST(CallMediaInfo);

}  // namespace

CallMediaInfo pjprojectBindsCallmediainfoFromFfi(telvox_handle info) {
    const uint32_t index = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_index>()(info);
    const uint32_t type = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_type>()(info);
    const uint32_t dir = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_dir>()(info);
    const uint32_t status = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_status>()(info);
    // The slot, window and device numbers are signed and passed on unconverted, so a -1 from the
    // core stays -1.
    const int32_t audioConfSlot = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_audioConfSlot>()(info);
    const int32_t videoIncomingWindowId =
        boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_videoIncomingWindowId>()(info);
    const int32_t videoCapDev = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_videoCapDev>()(info);
    return {
        .index = index,
        .type = pjprojectBindsPjmediatypeFromFfi(type),
        .dir = pjprojectBindsPjmediadirFromFfi(dir),
        .status = pjprojectBindsPjsuacallmediastatusFromFfi(status),
        .audioConfSlot = audioConfSlot,
        .videoIncomingWindowId = videoIncomingWindowId,
        .videoCapDev = videoCapDev,
    };
}

std::vector<CallMediaInfo> telvoxCorelistofPjprojectBindsCallmediainfoFromFfi(telvox_handle list) {
    // For an empty list the first validity check gives 0 and the result is an empty vector.
    return walkNativeList<CallMediaInfoList>(list, pjprojectBindsCallmediainfoFromFfi);
}

}  // namespace telvox
