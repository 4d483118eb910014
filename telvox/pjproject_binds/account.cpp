/*
 * Forwards account operations to the core. An operation looks up its entry point and reads the
 * calling thread's context id before it makes any argument handle, so a failure in either step
 * leaves no such handle behind. Argument handles sit in a CallArguments that outlives the core
 * call; object and record results pass through wrapperResult or handleResult, which release the
 * received handle. LibraryContext::init must have run on the calling thread, otherwise contextId
 * throws.
 */
#include "telvox/pjproject_binds/account.h"

#include "telvox/library_context.h"
#include "telvox/native_objects.h"
#include "telvox/native_symbols.h"

namespace telvox {

// The release function is bound at construction and kept by the base, so destroying the wrapper
// needs no symbol lookup.
Account::Account(telvox_handle handle) : NativeBase(handle, boundOnce<ReleaseHandle>()) {}

std::shared_ptr<Account> Account::make() {
    const auto make = lookedUpNow<sym::telvox_pjproject_binds_Account_make>();
    // The handle is new and has no other holder, so the wrapper adopts it directly instead of
    // copying it.
    return adoptNativeObject<Account>(make(LibraryContext::contextId()));
}

std::shared_ptr<Account> Account::lookupAccount(int32_t id) {
    const auto lookup = lookedUpNow<sym::telvox_pjproject_binds_Account_lookupAccount__Int>();
    const int32_t context = LibraryContext::contextId();
    // Gives back this thread's live wrapper of the account if there is one, else a new wrapper
    // over a copy of the received handle.
    return wrapperResult<Account>([&] { return lookup(context, id); });
}

int32_t Account::getId() {
    const auto getId = lookedUpNow<sym::telvox_pjproject_binds_Account_getId>();
    return getId(handle(), LibraryContext::contextId());
}

bool Account::isValid() {
    const auto isValid = lookedUpNow<sym::telvox_pjproject_binds_Account_isValid>();
    return flagFromFfi(isValid(handle(), LibraryContext::contextId()));
}

void Account::configure(std::string_view config) {
    const auto configure = lookedUpNow<sym::telvox_pjproject_binds_Account_configure__String>();
    const int32_t context = LibraryContext::contextId();
    // Declared before the core call, so the text handle is released only after the call has
    // returned or thrown.
    CallArguments arguments;
    configure(handle(), context, arguments.text(config));
}

void Account::modifyConfig(std::string_view config) {
    const auto modify = lookedUpNow<sym::telvox_pjproject_binds_Account_modifyConfig__String>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    modify(handle(), context, arguments.text(config));
}

AccountInfo Account::getInfo() {
    const auto getInfo = lookedUpNow<sym::telvox_pjproject_binds_Account_getInfo>();
    const int32_t context = LibraryContext::contextId();
    // The converter runs while the record handle is still held; the AccountInfo it returns must
    // not depend on that handle.
    return handleResult<sym::telvox_pjproject_binds_AccountInfo_release_handle>(
        [&] { return getInfo(handle(), context); }, pjprojectBindsAccountinfoFromFfi);
}

void Account::setRegistration(bool renew) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Account_setRegistration__Boolean>();
    set(handle(), LibraryContext::contextId(), flagToFfi(renew));
}

void Account::setOnlineStatus(const PresenceStatus& status) {
    const auto set = lookedUpNow<sym::telvox_pjproject_binds_Account_setOnlineStatus__PresenceStatus>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    set(handle(), context,
        arguments.record<sym::telvox_pjproject_binds_PresenceStatus_release_handle>(
            [&] { return pjprojectBindsPresencestatusToFfi(status); }));
}

void Account::subscribeTask(std::string_view uri, std::string_view event, bool subscribe) {
    const auto task = lookedUpNow<sym::telvox_pjproject_binds_Account_subscribeTask__String_String_Boolean>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    // Converted in separate statements because C++ does not fix the order in which function
    // arguments are evaluated; this way the URI handle is made and released before the event
    // handle.
    const telvox_handle nativeUri = arguments.text(uri);
    const telvox_handle nativeEvent = arguments.text(event);
    task(handle(), context, nativeUri, nativeEvent, flagToFfi(subscribe));
}

void Account::clearBuddies() {
    const auto clear = lookedUpNow<sym::telvox_pjproject_binds_Account_clearBuddies>();
    clear(handle(), LibraryContext::contextId());
}

void Account::sendMessage(std::string_view destination, const SendInstantMessageParam& param) {
    const auto send = lookedUpNow<sym::telvox_pjproject_binds_Account_sendMessage__String_SendInstantMessageParam>();
    const int32_t context = LibraryContext::contextId();
    CallArguments arguments;
    const telvox_handle nativeDestination = arguments.text(destination);
    // If building this record throws, the destination handle is already in the batch and gets
    // released, and nothing is sent.
    const telvox_handle nativeParam =
        arguments.record<sym::telvox_pjproject_binds_SendInstantMessageParam_release_handle>(
            [&] { return pjprojectBindsSendinstantmessageparamToFfi(param); });
    send(handle(), context, nativeDestination, nativeParam);
}

}  // namespace telvox
