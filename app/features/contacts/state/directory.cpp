#include "app/features/contacts/state/directory.h"

#include <algorithm>
#include <stdexcept>

#include "app/core/logging/app_log.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/session/account/domain.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "nimbo_api/client/api.h"
#include "platform/core/enum_table.h"
#include "platform/worker.h"

namespace corvala {

namespace state = platform::state;

namespace {

constexpr ContactType kMergeOrder[] = {ContactType::personal, ContactType::domain, ContactType::domainUsers};

template <typename T>
QCoro::Task<SharedList<T>> whenSignedIn(state::Ref& ref, QCoro::Task<std::vector<T>> (nimbo::Api::*operation)()) {
    if (!ref.watch(authorizationDataProvider)) co_return sharedList<T>();
    auto api = ref.read(apiProvider);
    auto loading = ((*api).*operation)();
    co_return bulkList(co_await loading);
}

QCoro::Task<ReadDirectory> readOnWorker(state::Ref& ref, const ContactType& type) {
    const std::string domainName = ref.read(domainProvider).domainName;
    if (type == ContactType::domainUsers) {
        auto loading = state::loaded(ref, domainUserContactGroupsProvider);
    const UserGroupList raw = co_await loading;
        const std::string userName = ref.read(userProvider).userName;
        auto reading = platform::onWorker([raw, domainName, userName] {
            return readUserGroups(*raw, domainName, userName);
        });
        co_return co_await reading;
    }
    const auto& source = type == ContactType::domain ? domainContactGroupsProvider : personalContactGroupsProvider;
    auto loadingBook = state::loaded(ref, source);
    const AddressGroupList raw = co_await loadingBook;
    auto reading = platform::onWorker([raw, type, domainName] { return readAddressGroups(*raw, type, domainName); });
    co_return co_await reading;
}

// The directories that loaded, in merge order.
QCoro::Task<std::vector<ReadDirectory>> loadedDirectories(state::Ref& ref) {
    std::vector<ReadDirectory> out;
    for (const ContactType type : kMergeOrder) {
        try {
            auto loading = state::loaded(ref, directoryProvider(type));
            out.push_back(co_await loading);
        } catch (...) {
            if (!ref.alive()) throw;
        }
    }
    co_return out;
}

template <typename T>
QCoro::Task<SharedList<T>> merged(state::Ref& ref, SharedList<T> ReadDirectory::*part) {
    if (!ref.watch(authorizationDataProvider)) co_return sharedList<T>();
    auto loading = loadedDirectories(ref);
    const std::vector<ReadDirectory> directories = co_await loading;
    auto merging = platform::onWorker([directories, part] {
        std::vector<T> all;
        for (const ReadDirectory& directory : directories) {
            all.insert(all.end(), (directory.*part)->begin(), (directory.*part)->end());
        }
        return bulkList(std::move(all));
    });
    co_return co_await merging;
}

template <typename Key, typename Value, typename KeyOf>
SharedMap<Key, Value> indexed(const std::vector<Value>& items, ContactType type, KeyOf keyOf) {
    std::map<Key, Value> out;
    for (const Value& item : items) {
        if (item.contactType != type) continue;
        if (const auto key = keyOf(item)) out.insert_or_assign(*key, item);
    }
    return std::make_shared<const std::map<Key, Value>>(std::move(out));
}

}  // namespace

QCoro::Task<AddressGroupList> loadPersonalContacts(state::Ref& ref) {
    return whenSignedIn(ref, &nimbo::Api::personalContacts);
}

QCoro::Task<AddressGroupList> loadDomainContacts(state::Ref& ref) {
    return whenSignedIn(ref, &nimbo::Api::domainContacts);
}

QCoro::Task<UserGroupList> loadDomainUserContacts(state::Ref& ref) {
    if (!ref.watch(authorizationDataProvider)) co_return sharedList<nimbo::ContactUsersGroup>();
    const std::int64_t userId = ref.watch(userProvider).userId;
    auto loading = whenSignedIn(ref, &nimbo::Api::domainUserContacts);
    UserGroupList groups = co_await loading;
    std::vector<nimbo::ContactUsersGroup> own;
    for (const nimbo::ContactUsersGroup& group : *groups) {
        if (std::ranges::any_of(group.users, [&](const nimbo::ContactUser& user) { return user.id == userId; })) {
            own.push_back(group);
        }
    }
    ref.set(userGroupsProvider, sharedList(std::move(own)));
    co_return groups;
}

QCoro::Task<ReadDirectory> readDirectory(state::Ref& ref, const ContactType& type) {
    if (std::ranges::find(kMergeOrder, type) == std::end(kMergeOrder)) {
        throw std::invalid_argument("no directory of type " + platform::enumText(type));
    }
    ReadDirectory directory;
    try {
        auto reading = readOnWorker(ref, type);
        directory = co_await reading;
    } catch (const DirectoryEntryError& error) {
        logging::appLog().error(std::string("contactGroupsProvider: ") + error.what());
        throw;
    }
    if (directory.presence) ref.set(presenceSeedProvider, directory.presence);
    co_return directory;
}

QCoro::Task<ContactGroupList> directoryGroups(state::Ref& ref, const ContactType& type) {
    auto loading = state::loaded(ref, directoryProvider(type));
    co_return (co_await loading).groups;
}

QCoro::Task<ContactList> directoryContacts(state::Ref& ref, const ContactType& type) {
    try {
        auto loading = state::loaded(ref, directoryProvider(type));
        co_return (co_await loading).contacts;
    } catch (...) {
        if (!ref.alive()) throw;
    }
    co_return sharedList<Contact>();
}

QCoro::Task<ContactGroupList> mergeGroups(state::Ref& ref) { return merged(ref, &ReadDirectory::groups); }

QCoro::Task<ContactList> mergeContacts(state::Ref& ref) { return merged(ref, &ReadDirectory::contacts); }

SharedMap<std::int64_t> contactsById(state::Ref& ref, const ContactType& type) {
    return indexed<std::int64_t>(*ref.watch(persistentContactsProvider), type,
                                 [](const Contact& contact) { return std::optional(contact.id); });
}

ContactsByName contactsByName(state::Ref& ref, const ContactType& type) {
    return indexed<std::string>(*ref.watch(persistentContactsProvider), type,
                                [](const Contact& contact) { return contact.name; });
}

ContactsByName usersByName(state::Ref& ref) {
    return indexed<std::string>(*ref.watch(persistentContactsProvider), ContactType::domainUsers,
                                [](const Contact& contact) {
                                    return contact.name && !contact.name->empty() ? contact.name : std::nullopt;
                                });
}

SharedMap<std::int64_t> contactsByPin(state::Ref& ref, const ContactType& type) {
    return indexed<std::int64_t>(*ref.watch(persistentContactsProvider), type,
                                 [](const Contact& contact) { return contact.pin; });
}

SharedMap<std::int64_t, ContactGroup> groupsById(state::Ref& ref, const ContactType& type) {
    return indexed<std::int64_t>(*ref.watch(persistentContactGroupsProvider), type,
                                 [](const ContactGroup& group) { return std::optional(group.id); });
}

}  // namespace corvala
