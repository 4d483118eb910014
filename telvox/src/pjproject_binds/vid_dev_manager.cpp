/*
 * Asks the core about video devices and returns the answers as plain C++ values. Each method looks
 * up its core function, fetches the library context id and calls with the object's handle first
 * and the context second. Records and lists come back as handles, which handleResult passes to the
 * converters of VideoDevInfo.
 */
#include "telvox/src/pjproject_binds/vid_dev_manager.h"

#include "telvox/src/library_context.h"
#include "telvox/src/native_call.h"
#include "telvox/src/native_symbols.h"

namespace telvox {

VidDevManager::VidDevManager(telvox_handle handle) : NativeBase(handle, boundOnce<ReleaseHandle>()) {}

int32_t VidDevManager::lookupDevUtf8(std::string_view driver, std::string_view name) {
    const auto lookup = lookedUpNow<sym::telvox_pjproject_binds_VidDevManager_lookupDevUtf8__String_String>();
    const int32_t context = LibraryContext::contextId();
    // Declared before the call so that the driver and name handles made from the views last until
    // the lookup has returned.
    CallArguments arguments;
    const telvox_handle nativeDriver = arguments.text(driver);
    const telvox_handle nativeName = arguments.text(name);
    return lookup(handle(), context, nativeDriver, nativeName);
}

VideoDevInfo VidDevManager::getDevInfoUtf8(int32_t index) {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_VidDevManager_getDevInfoUtf8__Int>();
    const int32_t context = LibraryContext::contextId();
    // The core call sits in a lambda so that handleResult runs it and receives the handle together
    // with its release symbol.
    return handleResult<sym::telvox_pjproject_binds_VideoDevInfo_release_handle>(
        [&] { return get(handle(), context, index); }, pjprojectBindsVideodevinfoFromFfi);
}

std::vector<VideoDevInfo> VidDevManager::enumDev2Utf8() {
    const auto list = lookedUpNow<sym::telvox_pjproject_binds_VidDevManager_enumDev2Utf8>();
    const int32_t context = LibraryContext::contextId();
    // A list has its own release symbol, different from the one for a single device record.
    return handleResult<sym::telvox_telvox_coreListOf_pjproject_binds_VideoDevInfo_release_handle>(
        [&] { return list(handle(), context); }, telvoxCorelistofPjprojectBindsVideodevinfoFromFfi);
}

}  // namespace telvox
