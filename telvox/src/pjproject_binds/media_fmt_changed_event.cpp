/*
 * Copies the new width and height of a video stream out of an event handle; both numbers pass
 * through as they come, so a zero size is not filtered here.
 */
#include "telvox/src/pjproject_binds/media_fmt_changed_event.h"

#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

MediaFmtChangedEvent pjprojectBindsMediafmtchangedeventFromFfi(telvox_handle event) {
    RecordReader read(event);
    const uint32_t newWidth = read.value<sym::telvox_pjproject_binds_MediaFmtChangedEvent_get_field_newWidth>();
    const uint32_t newHeight = read.value<sym::telvox_pjproject_binds_MediaFmtChangedEvent_get_field_newHeight>();
    return {
        .newWidth = newWidth,
        .newHeight = newHeight,
    };
}

}  // namespace telvox
