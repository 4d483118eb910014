/*
 * Copies a call setting between a core handle and the app's struct, in both directions. Reading
 * fetches the numbers and the list handle through one RecordReader, then turns the list into a
 * vector; writing builds the list handle first and hands it to the core's create function with the
 * numbers. The numbers cross unchanged, with no range check here.
 */
#include "telvox/src/pjproject_binds/call_setting.h"

#include "telvox/src/handle_batch.h"
#include "telvox/src/native_list.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

CallSetting pjprojectBindsCallsettingFromFfi(telvox_handle setting) {
    RecordReader read(setting);
    const uint32_t flag = read.value<sym::telvox_pjproject_binds_CallSetting_get_field_flag>();
    const uint32_t reqKeyframeMethod =
        read.value<sym::telvox_pjproject_binds_CallSetting_get_field_reqKeyframeMethod>();
    const uint32_t audioCount = read.value<sym::telvox_pjproject_binds_CallSetting_get_field_audioCount>();
    const uint32_t videoCount = read.value<sym::telvox_pjproject_binds_CallSetting_get_field_videoCount>();
    // The list is a handle of its own type, so the release function for Int lists is named beside
    // the getter.
    const telvox_handle mediaDir =
        read.handle<sym::telvox_pjproject_binds_CallSetting_get_field_mediaDir,
                    sym::telvox_telvox_coreListOf_Int_release_handle>();
    return {
        .flag = flag,
        .reqKeyframeMethod = reqKeyframeMethod,
        .audioCount = audioCount,
        .videoCount = videoCount,
        .mediaDir = telvoxCorelistofIntFromFfi(mediaDir),
    };
}

telvox_handle pjprojectBindsCallsettingToFfi(const CallSetting& value) {
    const auto create = boundOnce<sym::telvox_pjproject_binds_CallSetting_create_handle>();
    // Being a local, the batch is destroyed after create has returned, so the list handle it took
    // is still held during that call.
    HandleBatch nested;
    const uint32_t flag = value.flag;
    const uint32_t reqKeyframeMethod = value.reqKeyframeMethod;
    const uint32_t audioCount = value.audioCount;
    const uint32_t videoCount = value.videoCount;
    const telvox_handle mediaDir = nested.take<sym::telvox_telvox_coreListOf_Int_release_handle>(
        [&] { return telvoxCorelistofIntToFfi(value.mediaDir); });
    // Arguments go by position and the first four share one type, so a swapped pair would still
    // compile.
    return create(flag, reqKeyframeMethod, audioCount, videoCount, mediaDir);
}

}  // namespace telvox
