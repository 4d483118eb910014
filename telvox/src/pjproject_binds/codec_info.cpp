/*
 * Reads the core's codec records into plain structs, one at a time or as a whole list. The list
 * reader hands the single-record reader to walkNativeList, so a field added to the single reader
 * reaches both paths.
 */
#include "telvox/src/pjproject_binds/codec_info.h"

#include "telvox/src/native_list.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {
namespace {

TELVOX_NATIVE_RECORD_LIST(CodecInfo);

}  // namespace

CodecInfo pjprojectBindsCodecinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    // Text fields arrive as handles and become strings in the return below, while read is still
    // alive.
    const telvox_handle codecId = read.handle<sym::telvox_pjproject_binds_CodecInfo_get_field_codecId>();
    const uint8_t priority = read.value<sym::telvox_pjproject_binds_CodecInfo_get_field_priority>();
    const telvox_handle desc = read.handle<sym::telvox_pjproject_binds_CodecInfo_get_field_desc>();
    return {
        .codecId = stringFromFfi(codecId),
        .priority = priority,
        .desc = stringFromFfi(desc),
    };
}

std::vector<CodecInfo> telvoxCorelistofPjprojectBindsCodecinfoFromFfi(telvox_handle list) {
    return walkNativeList<CodecInfoList>(list, pjprojectBindsCodecinfoFromFfi);
}

}  // namespace telvox
