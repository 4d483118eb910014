/*
 * Copies sound device records out of the core, singly or as a list. The list form runs the single
 * form on one element handle after another, so a change to the single reader shows in both.
 */
#include "telvox/src/pjproject_binds/audio_dev_info.h"

#include "telvox/src/native_list.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {
namespace {

// Defines AudioDevInfoList, whose ElementRelease member is what makes walkNativeList release the
// element handles.
TELVOX_NATIVE_RECORD_LIST(AudioDevInfo);

}  // namespace

AudioDevInfo pjprojectBindsAudiodevinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    const telvox_handle name = read.handle<sym::telvox_pjproject_binds_AudioDevInfo_get_field_name>();
    const telvox_handle desc = read.handle<sym::telvox_pjproject_binds_AudioDevInfo_get_field_desc>();
    const uint32_t inputCount = read.value<sym::telvox_pjproject_binds_AudioDevInfo_get_field_inputCount>();
    const uint32_t outputCount = read.value<sym::telvox_pjproject_binds_AudioDevInfo_get_field_outputCount>();
    const telvox_handle driver = read.handle<sym::telvox_pjproject_binds_AudioDevInfo_get_field_driver>();
    const int32_t id = read.value<sym::telvox_pjproject_binds_AudioDevInfo_get_field_id>();
    // stringFromFfi turns a null text into an empty string, so here a missing name can't be told
    // from an empty one.
    return {
        .name = stringFromFfi(name),
        .desc = stringFromFfi(desc),
        .inputCount = inputCount,
        .outputCount = outputCount,
        .driver = stringFromFfi(driver),
        .id = id,
    };
}

std::vector<AudioDevInfo> telvoxCorelistofPjprojectBindsAudiodevinfoFromFfi(telvox_handle list) {
    return walkNativeList<AudioDevInfoList>(list, pjprojectBindsAudiodevinfoFromFfi);
}

}  // namespace telvox
