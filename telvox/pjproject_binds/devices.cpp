/*
 * Asks the core about sound and video devices and turns its answers into plain C++ values. A
 * manager method looks up its core function, calls it with the manager's own handle and the
 * context id, and converts what comes back. Where the answer is a handle, handleResult pairs the
 * call with a ...FromFfi reader and the release function for that kind of handle, so callers
 * receive records and have no handle to release. A device index ties the calls together:
 * lookupDevUtf8 returns one, and getDevInfoUtf8 and the audio selections take one.
 */
#include "telvox/pjproject_binds/devices.h"

#include "telvox/library_context.h"
#include "telvox/native_objects.h"
#include "telvox/native_symbols.h"
#include "telvox/native_values.h"

namespace telvox {

namespace {

// walkNativeList below needs AudioDevInfoList and VideoDevInfoList, which these two lines supply;
// the unnamed namespace keeps them out of other translation units.
TELVOX_NATIVE_RECORD_LIST(AudioDevInfo);
TELVOX_NATIVE_RECORD_LIST(VideoDevInfo);

}  // namespace

AudioDevInfo pjprojectBindsAudiodevinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    // The field handles are all fetched before the first stringFromFfi runs. The text ends up in
    // std::string members, so the record stays usable after info has been released.
    const telvox_handle name = read.handle<sym::telvox_pjproject_binds_AudioDevInfo_get_field_name>();
    const telvox_handle desc = read.handle<sym::telvox_pjproject_binds_AudioDevInfo_get_field_desc>();
    const uint32_t inputCount = read.value<sym::telvox_pjproject_binds_AudioDevInfo_get_field_inputCount>();
    const uint32_t outputCount = read.value<sym::telvox_pjproject_binds_AudioDevInfo_get_field_outputCount>();
    const telvox_handle driver = read.handle<sym::telvox_pjproject_binds_AudioDevInfo_get_field_driver>();
    const int32_t id = read.value<sym::telvox_pjproject_binds_AudioDevInfo_get_field_id>();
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

AudDevManager::AudDevManager(telvox_handle handle) : NativeBase(handle, boundOnce<ReleaseHandle>()) {}

void AudDevManager::setPlc(bool enable, bool keep) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_setPlc__Boolean_Boolean>();
    set(handle(), LibraryContext::contextId(), flagToFfi(enable), flagToFfi(keep));
}

void AudDevManager::setCng(bool enable, bool keep) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_setCng__Boolean_Boolean>();
    set(handle(), LibraryContext::contextId(), flagToFfi(enable), flagToFfi(keep));
}

bool AudDevManager::setAsCapture(int32_t index) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_setAsCapture__Int>();
    return flagFromFfi(set(handle(), LibraryContext::contextId(), index));
}

bool AudDevManager::setAsPlayback(int32_t index) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_setAsPlayback__Int>();
    return flagFromFfi(set(handle(), LibraryContext::contextId(), index));
}

// A failed look-up gives -1, which setAsCapture and getDevInfoUtf8 take as the default capture
// device. Test the result before passing it on, or an unknown name ends up as the default device
// instead of an error.
int32_t AudDevManager::lookupDevUtf8(std::string_view driver, std::string_view name) {
    const auto lookup = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_lookupDevUtf8__String_String>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    // Separate variables fix the order, driver before name; inside the call's argument list C++
    // would leave the order of the two conversions open. arguments stays in scope until the
    // function returns, so it outlives the core call.
    const telvox_handle nativeDriver = arguments.text(driver);
    const telvox_handle nativeName = arguments.text(name);
    return lookup(handle(), context, nativeDriver, nativeName);
}

AudioDevInfo AudDevManager::getDevInfoUtf8(int32_t index) {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_getDevInfoUtf8__Int>();
    const int32_t context = LibraryContext::contextId();
    // The reader leaves the handle alone, so its release has to be named here. A failed query
    // still yields a record, and the caller recognises it by the driver text.
    return handleResult<sym::telvox_pjproject_binds_AudioDevInfo_release_handle>(
        [&] { return get(handle(), context, index); }, pjprojectBindsAudiodevinfoFromFfi);
}

std::vector<AudioDevInfo> AudDevManager::enumDev2Utf8() {
    const auto list = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_enumDev2Utf8>();
    const int32_t context = LibraryContext::contextId();
    // This handle is the list, not a device, so it takes the list's release symbol and not the one
    // used in getDevInfoUtf8.
    return handleResult<sym::telvox_telvox_coreListOf_pjproject_binds_AudioDevInfo_release_handle>(
        [&] { return list(handle(), context); }, telvoxCorelistofPjprojectBindsAudiodevinfoFromFfi);
}

VidDevManager::VidDevManager(telvox_handle handle) : NativeBase(handle, boundOnce<ReleaseHandle>()) {}

// Follows the same path as the audio look-up, and -1 is again both the failure value and the
// default capture device. This class has no selection methods, so here the index leads only to
// getDevInfoUtf8.
int32_t VidDevManager::lookupDevUtf8(std::string_view driver, std::string_view name) {
    const auto lookup = lookedUpNow<sym::telvox_pjproject_binds_VidDevManager_lookupDevUtf8__String_String>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    const telvox_handle nativeDriver = arguments.text(driver);
    const telvox_handle nativeName = arguments.text(name);
    return lookup(handle(), context, nativeDriver, nativeName);
}

VideoDevInfo VidDevManager::getDevInfoUtf8(int32_t index) {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_VidDevManager_getDevInfoUtf8__Int>();
    const int32_t context = LibraryContext::contextId();
    return handleResult<sym::telvox_pjproject_binds_VideoDevInfo_release_handle>(
        [&] { return get(handle(), context, index); }, pjprojectBindsVideodevinfoFromFfi);
}

std::vector<VideoDevInfo> VidDevManager::enumDev2Utf8() {
    const auto list = lookedUpNow<sym::telvox_pjproject_binds_VidDevManager_enumDev2Utf8>();
    const int32_t context = LibraryContext::contextId();
    return handleResult<sym::telvox_telvox_coreListOf_pjproject_binds_VideoDevInfo_release_handle>(
        [&] { return list(handle(), context); }, telvoxCorelistofPjprojectBindsVideodevinfoFromFfi);
}

}  // namespace telvox
