/*
 * Converts video device records, singly or as a list, into C++ values. The list conversion walks
 * the native list and applies the single-record conversion to its elements, so a new field needs a
 * change only there.
 */
#include "telvox/src/pjproject_binds/video_dev_info.h"

#include "telvox/src/native_list.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {
namespace {

// Supplies the VideoDevInfoList type that walkNativeList needs below.
TELVOX_NATIVE_RECORD_LIST(VideoDevInfo);

}  // namespace

VideoDevInfo pjprojectBindsVideodevinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    const telvox_handle name = read.handle<sym::telvox_pjproject_binds_VideoDevInfo_get_field_name>();
    const telvox_handle driver = read.handle<sym::telvox_pjproject_binds_VideoDevInfo_get_field_driver>();
    const int32_t id = read.value<sym::telvox_pjproject_binds_VideoDevInfo_get_field_id>();
    return {
        .name = stringFromFfi(name),
        .driver = stringFromFfi(driver),
        .id = id,
    };
}

std::vector<VideoDevInfo> telvoxCorelistofPjprojectBindsVideodevinfoFromFfi(telvox_handle list) {
    return walkNativeList<VideoDevInfoList>(list, pjprojectBindsVideodevinfoFromFfi);
}

}  // namespace telvox
