#include "app/hub/window_methods.h"

#include <unistd.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/core/utils/addresses.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/features/file_transfer/state/file_transfers.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/account/domain.h"
#include "app/session/settings/settings_provider.h"
#include "platform/multiwindow/window_host.h"
#include "platform/state/state.h"

namespace corvala {
namespace {

using nlohmann::ordered_json;
using platform::state::Ref;

ordered_json contactById(Ref& ref, const std::string& id) {
    const auto contacts = ref.read(persistentContactsProvider);
    const auto found = std::ranges::find_if(*contacts, [&](const Contact& c) { return std::to_string(c.id) == id; });
    return (found == contacts->end() ? Contact::unknown() : *found).toJson();
}

ordered_json contactByName(Ref& ref, const std::string& name) {
    const auto byName = ref.read(userContactsByNameProvider);
    const Contact* found = byName->find(name);
    return (found ? *found : Contact::unknown()).toJson();
}

// A child window is another process; a folder it names is taken only when
// it is one the user could have picked in a folder dialog.
std::string usableFolder(const std::string& text) {
    const std::filesystem::path folder(text);
    std::error_code error;
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, error) ||
        ::access(folder.c_str(), W_OK | X_OK) != 0) {
        throw std::invalid_argument("setDownloadPath: not an absolute path of a folder the user may write to");
    }
    return std::filesystem::canonical(folder).string();
}

void makeCall(Ref& ref, const std::string& number) {
    const std::string domainName = ref.read(domainProvider).domainName;
    ref.set(outgoingCallDetailsProvider,
            std::optional(searchCallDetails(number, *ref.read(persistentContactsProvider), domainName)));
    const QString uri = utils::toSipUri(QString::fromStdString(number), QString::fromStdString(domainName));
    ref.read(sipControllerProvider)->makeCall(uri.toStdString());
}

}  // namespace

QCoro::Task<ordered_json> handleWindowMethod(Ref& ref, platform::multiwindow::MethodCall call) {
    const std::string& method = call.method;
    if (method.find("chat") != std::string::npos) {
        const auto chats = ref.notifier(chatsProvider);
        co_return co_await chats->handleMethodCallback(std::move(call));
    }
    if (method.find("fileTransfer") != std::string::npos) {
        const auto transfers = ref.notifier(fileTransferManagerProvider);
        co_return co_await transfers->handleMethodCallback(std::move(call));
    }
    if (method == "findContactById") co_return contactById(ref, call.arg);
    if (method == "findContactByName") co_return contactByName(ref, call.arg);
    if (method == "getDownloadPath") co_return ref.read(settingsProvider)->downloadsPath();
    if (method == "setDownloadPath") {
        ref.read(settingsProvider)->setDownloadsPath(usableFolder(call.arg));
    } else if (method == "makeCall") {
        makeCall(ref, call.arg);
    }
    co_return ordered_json();
}

void installWindowMethods(Ref& ref, platform::multiwindow::WindowHost& host) {
    host.setMethodHandler([&ref](platform::multiwindow::MethodCall call) {
        return handleWindowMethod(ref, std::move(call));
    });
    ref.onDispose([&host] { host.setMethodHandler(nullptr); });
}

}  // namespace corvala
