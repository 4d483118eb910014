/*
 * Answers child windows from the main window's state. It builds a dispatch table whose handlers
 * hold the Ref by reference and read the providers when a call comes in, so an answer reflects the
 * contacts and settings of that moment. The chat and file-transfer features add their own rows to
 * the same table. Installing gives the table's handler to the window host, and disposal of the Ref
 * takes it away again.
 */
#include "app/hub/window_methods.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/features/calls/state/dialling.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/features/file_transfer/state/file_transfers.h"
#include "app/session/account/domain.h"
#include "app/session/settings/settings_provider.h"
#include "platform/multiwindow/window_host.h"
#include "platform/state/state.h"

namespace corvala {
namespace {

using platform::state::Ref;
namespace methods = window_methods;

Contact contactById(Ref& ref, const std::string& id) {
    const auto contacts = ref.read(persistentContactsProvider);
    // Ids are compared as text, so input that is not a number simply matches nothing: "7" finds
    // the contact with id 7, while "07" finds none.
    const auto found = std::ranges::find_if(*contacts, [&](const Contact& c) { return std::to_string(c.id) == id; });
    return found == contacts->end() ? Contact::unknown() : *found;
}

Contact contactByName(Ref& ref, const std::string& name) {
    // The pointer found below leads into this index, so the index must be held until the contact
    // has been copied out.
    const auto byName = ref.read(userContactsByNameProvider);
    const Contact* found = byName->find(name);
    return found ? *found : Contact::unknown();
}

// A child window is another process; a folder it names is taken only when
// it is one the user could have picked in a folder dialog.
std::string usableFolder(const std::string& text) {
    const std::filesystem::path folder(text);
    std::error_code error;
    // The error_code overload makes a missing or unreachable path give false instead of a
    // filesystem exception, so it ends in the same invalid_argument. Creating files in a folder
    // takes both write and search permission, hence the two access flags.
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, error) ||
        ::access(folder.c_str(), W_OK | X_OK) != 0) {
        throw std::invalid_argument("setDownloadPath: not an absolute path of a folder the user may write to");
    }
    // Resolves links and dots, so "/data/a/../b" is stored as "/data/b" when no links are
    // involved. It throws if the folder has vanished since the check.
    return std::filesystem::canonical(folder).string();
}

// The same way as the dial button, with the details found for the number.
void makeCall(Ref& ref, const std::string& number) {
    // The domain name goes into the search along with the number and the contacts.
    const std::string domainName = ref.read(domainProvider).domainName;
    dialDetails(ref, searchCallDetails(number, ref.read(persistentContactsProvider), domainName),
                            utils::DialOrigin::outside);
}

}  // namespace

methods::MethodDispatch windowZeroMethods(Ref& ref) {
    methods::MethodDispatch dispatch("window 0");
    // The handlers keep a reference to the Ref, which must therefore outlive the table. In
    // setDownloadPath the folder is checked before the setter is called, so a refused folder
    // leaves the stored setting unchanged.
    dispatch.serve(methods::findContactById, [&ref](std::string id, int) { return contactById(ref, id); })
        .serve(methods::findContactByName, [&ref](std::string name, int) { return contactByName(ref, name); })
        .serve(methods::getDownloadPath,
               [&ref](methods::Nothing, int) { return ref.read(settingsProvider)->downloadsPath(); })
        .serve(methods::setDownloadPath,
               [&ref](std::string folder, int) { ref.read(settingsProvider)->setDownloadsPath(usableFolder(folder)); })
        .serve(methods::makeCall, [&ref](std::string number, int) { makeCall(ref, number); });
    serveChatWindowMethods(dispatch, ref);
    serveFileTransferWindowMethods(dispatch, ref);
    return dispatch;
}

void installWindowMethods(Ref& ref, platform::multiwindow::WindowHost& host) {
    host.setMethodHandler(windowZeroMethods(ref).handler());
    // Without this the host could still call handlers whose Ref is gone. The host is captured by
    // reference, so it must still exist when the Ref is disposed of.
    ref.onDispose([&host] { host.setMethodHandler(nullptr); });
}

}  // namespace corvala
