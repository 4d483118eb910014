/*
 * Starts and steers the SIP engine through the core's C functions. Static methods reach
 * engine-wide state with the context id alone, while the others also pass this object's handle.
 * Text going in becomes handles that a CallArguments holds for the length of the call; text, lists
 * and device managers coming back pass through textResult, handleResult or wrapperResult, so
 * callers see ordinary strings, records and shared pointers. clientEndpoint gives the object whose
 * init starts the engine.
 */
#include "telvox/pjproject_binds/endpoint.h"

#include "telvox/errors.h"
#include "telvox/library_context.h"
#include "telvox/native_objects.h"
#include "telvox/native_symbols.h"
#include "telvox/native_values.h"
#include "telvox/pjproject_binds/app_state_interface.h"
#include "telvox/pjproject_binds/devices.h"

namespace telvox {

namespace {

TELVOX_NATIVE_RECORD_LIST(CodecInfo);

}  // namespace

CodecInfo pjprojectBindsCodecinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    const telvox_handle codecId = read.handle<sym::telvox_pjproject_binds_CodecInfo_get_field_codecId>();
    // Read into 8 bits, so a listed priority lies between 0 and 255; codecSetPriority takes 32
    // bits and passes them on without narrowing.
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

Endpoint::Endpoint(telvox_handle handle) : NativeBase(handle, boundOnce<ReleaseHandle>()) {}

std::shared_ptr<Endpoint> Endpoint::make() {
    const auto make = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_make>();
    // The core is asked for a new object on each call, so two calls give two separate objects.
    // Code that wants the engine's own endpoint goes through clientEndpoint instead.
    return adoptNativeObject<Endpoint>(make(LibraryContext::contextId()));
}

std::shared_ptr<Endpoint> Endpoint::clientEndpoint() {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_clientEndpoint_get>();
    const int32_t context = LibraryContext::contextId();
    return wrapperResult<Endpoint>([&] { return get(context); });
}

void Endpoint::setAppState(AppStateInterface& receiver) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    // The proxy is a new handle made for this call, so its release symbol is handed to arguments
    // together with it. That release concerns the proxy alone; receiver is taken by reference and
    // stays the caller's object.
    const telvox_handle proxy = arguments.record<sym::telvox_pjproject_binds_AppStateInterface_release_handle>(
        [&] { return pjprojectBindsAppstateinterfaceToFfi(receiver); });
    set(context, proxy);
}

void Endpoint::clearAppState(const AppStateInterface& receiver) {
    const auto clear = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_clearAppState__AppStateInterface>();
    // Passes a token instead of a new proxy, so no handle is created and nothing needs releasing.
    // The token is taken from the object's address, so the caller has to pass the same object it
    // gave to setAppState.
    clear(LibraryContext::contextId(), getObjectToken(&receiver));
}

// The level goes to the core as given, with no range check or clamping on this side;
// setOutputVolume does the same.
void Endpoint::setInputVolume(double level) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_inputVolume_set__Double>();
    set(LibraryContext::contextId(), level);
}

void Endpoint::setOutputVolume(double level) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_outputVolume_set__Double>();
    set(LibraryContext::contextId(), level);
}

bool Endpoint::isAutoRecord() {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_isAutoRecord_get>();
    return flagFromFfi(get(LibraryContext::contextId()));
}

void Endpoint::setIsAutoRecord(bool enabled) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_isAutoRecord_set__Boolean>();
    set(LibraryContext::contextId(), flagToFfi(enabled));
}

void Endpoint::setIsReady(bool ready) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_isReady_set__Boolean>();
    set(LibraryContext::contextId(), flagToFfi(ready));
}

void Endpoint::setSipOptionsPing(int32_t seconds) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_sipOptionsPing_set__Int>();
    set(LibraryContext::contextId(), seconds);
}

std::string Endpoint::recordsPath() {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_recordsPath_get>();
    const int32_t context = LibraryContext::contextId();
    // The core answers with a text handle, and textResult turns it into a std::string, leaving the
    // caller nothing to release. downloadsPath and applicationProxy work the same way but have no
    // setter in this class.
    return textResult([&] { return get(context); });
}

void Endpoint::setRecordsPath(std::string_view path) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_recordsPath_set__String>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    set(context, arguments.text(path));
}

std::string Endpoint::downloadsPath() {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_downloadsPath_get>();
    const int32_t context = LibraryContext::contextId();
    return textResult([&] { return get(context); });
}

std::string Endpoint::applicationProxy() {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_applicationProxy_get>();
    const int32_t context = LibraryContext::contextId();
    return textResult([&] { return get(context); });
}

void Endpoint::setLoggingLevel(int32_t level) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_setLoggingLevel__Int>();
    set(LibraryContext::contextId(), level);
}

void Endpoint::setRingingDev(int32_t index) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_setRingingDev__Int>();
    set(LibraryContext::contextId(), index);
}

void Endpoint::init(std::string_view config, std::string_view executablePath) {
    const auto init = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_init__String_String>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    const telvox_handle nativeConfig = arguments.text(config);
    const telvox_handle nativePath = arguments.text(executablePath);
    // received stays in scope until the function is left, so the refusal handle can still be read
    // while the error message is being built.
    HandleBatch received;
    const telvox_handle refusal = received.take<sym::telvox_std_string_release_handle>(
        [&] { return init(handle(), context, nativeConfig, nativePath); });
    // A zero handle means the core had no objection, and init returns normally; any other handle
    // carries the reason. With the text "bad config" the error reads "The SIP engine did not
    // start: bad config".
    if (refusal) throw EngineError("The SIP engine did not start: " + stringFromFfi(refusal));
}

void Endpoint::libRegisterThread(std::string_view name) {
    const auto registerThread = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_libRegisterThread__String>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    registerThread(handle(), context, arguments.text(name));
}

bool Endpoint::libIsThreadRegistered() {
    const auto isRegistered = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_libIsThreadRegistered>();
    return flagFromFfi(isRegistered(handle(), LibraryContext::contextId()));
}

void Endpoint::hangupAllCalls() {
    const auto hangup = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_hangupAllCalls>();
    // No result comes back, so the caller is not told which calls ended or whether any were
    // active.
    hangup(handle(), LibraryContext::contextId());
}

std::shared_ptr<AudDevManager> Endpoint::audDevManager() {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_audDevManager_get>();
    const int32_t context = LibraryContext::contextId();
    // The returned manager has its own handle and release function, separate from those of this
    // Endpoint.
    return wrapperResult<AudDevManager>([&] { return get(handle(), context); });
}

std::shared_ptr<VidDevManager> Endpoint::vidDevManager() {
    const auto get = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_vidDevManager_get>();
    const int32_t context = LibraryContext::contextId();
    return wrapperResult<VidDevManager>([&] { return get(handle(), context); });
}

std::vector<CodecInfo> Endpoint::codecEnum2() {
    const auto list = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_codecEnum2>();
    const int32_t context = LibraryContext::contextId();
    // The release symbol is the one for the list, because the handle that comes back is the list
    // and not a single CodecInfo.
    return handleResult<sym::telvox_telvox_coreListOf_pjproject_binds_CodecInfo_release_handle>(
        [&] { return list(handle(), context); }, telvoxCorelistofPjprojectBindsCodecinfoFromFfi);
}

void Endpoint::codecSetPriority(std::string_view codecId, uint32_t priority) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_codecSetPriority__String_UInt>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    set(handle(), context, arguments.text(codecId), priority);
}

void Endpoint::playDigit(std::string_view digit) {
    const auto play = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_playDigit__String>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    play(handle(), context, arguments.text(digit));
}

void Endpoint::beepsControl(bool silence) {
    const auto control = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_beepsControl__Boolean>();
    control(handle(), LibraryContext::contextId(), flagToFfi(silence));
}

void Endpoint::ringingControl(bool silence) {
    const auto control = lookedUpNow<sym::telvox_pjproject_binds_Endpoint_ringingControl__Boolean>();
    // The flag goes to the core uninverted, here and in beepsControl, so the core's parameter has
    // the same sense: a caller passes false to start a tone.
    control(handle(), LibraryContext::contextId(), flagToFfi(silence));
}

}  // namespace telvox
