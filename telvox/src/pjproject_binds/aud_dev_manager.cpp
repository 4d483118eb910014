/*
 * Forwards sound device requests to the core. A method looks its entry point up first, then passes
 * its own handle and the context id in front of its arguments. Plain results come back directly,
 * while record and list results go through handleResult, which is given the call, a reader and a
 * release symbol.
 */
#include "telvox/src/pjproject_binds/aud_dev_manager.h"

#include "telvox/src/library_context.h"
#include "telvox/src/native_call.h"
#include "telvox/src/native_symbols.h"

namespace telvox {

// The release entry point comes from the per-thread binding, whereas the methods below look theirs
// up at each call.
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
    // No range check is made here: -1 and -2 reach the core like any other index.
    return flagFromFfi(set(handle(), LibraryContext::contextId(), index));
}

bool AudDevManager::setAsPlayback(int32_t index) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_setAsPlayback__Int>();
    return flagFromFfi(set(handle(), LibraryContext::contextId(), index));
}

int32_t AudDevManager::lookupDevUtf8(std::string_view driver, std::string_view name) {
    const auto lookup = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_lookupDevUtf8__String_String>();
    const int32_t context = LibraryContext::contextId();
    // Declared after the context id is read, so a failure there comes before a text handle exists;
    // as a local it lasts until the core call has returned.
    CallArguments arguments;
    const telvox_handle nativeDriver = arguments.text(driver);
    const telvox_handle nativeName = arguments.text(name);
    return lookup(handle(), context, nativeDriver, nativeName);
}

AudioDevInfo AudDevManager::getDevInfoUtf8(int32_t index) {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_getDevInfoUtf8__Int>();
    const int32_t context = LibraryContext::contextId();
    return handleResult<sym::telvox_pjproject_binds_AudioDevInfo_release_handle>(
        [&] { return get(handle(), context, index); }, pjprojectBindsAudiodevinfoFromFfi);
}

std::vector<AudioDevInfo> AudDevManager::enumDev2Utf8() {
    const auto list = lookedUpNow<sym::telvox_pjproject_binds_AudDevManager_enumDev2Utf8>();
    const int32_t context = LibraryContext::contextId();
    // Names the list's own release symbol, not the record's: the walk releases the element handles
    // itself, one by one.
    return handleResult<sym::telvox_telvox_coreListOf_pjproject_binds_AudioDevInfo_release_handle>(
        [&] { return list(handle(), context); }, telvoxCorelistofPjprojectBindsAudiodevinfoFromFfi);
}

}  // namespace telvox
