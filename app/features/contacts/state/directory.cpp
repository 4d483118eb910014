/*
 * Builds the directory in stages, each awaiting the one before: a REST reply, its reading into
 * groups and contacts, then the merge with lookups. Reading and merging are bulk-worker jobs that
 * capture copies and shared pointers and never use ref. A reply is emptied once it has been read,
 * so whatever else needs its records must copy them first. The lookup functions at the end watch
 * the persistent lists, which nothing here sets.
 */
#include "app/features/contacts/state/directory.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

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

// Also the set of types readDirectory accepts. A type added here needs its own branch in
// readOnWorker, which reads anything but domainUsers and domain from the personal book.
constexpr ContactType kMergeOrder[] = {ContactType::personal, ContactType::domain, ContactType::domainUsers};

// A reply's records, freed on the bulk thread; once its directory has read
// them, at once (dropRead).
template <typename T>
struct ReplyDeleter {
    // The list is shared as const, so this non-const pointer is what lets dropRead empty it.
    std::vector<T>* records = nullptr;
    void operator()(const std::vector<T>* held) const {
        platform::freeOnBulkThread([held] { delete held; });
    }
};

template <typename T>
SharedList<T> replyList(std::vector<T> records) {
    records.shrink_to_fit();
    auto* held = new std::vector<T>(std::move(records));
    return SharedList<T>(held, ReplyDeleter<T>{held});
}

// Frees the records of a reply its directory has read, on the bulk thread
// that read them: the directory keeps what it needs of them. A list made
// otherwise (a test's) is left as it is.
template <typename T>
void dropRead(const std::shared_ptr<const std::vector<T>>& reply) {
    if (const auto* deleter = std::get_deleter<ReplyDeleter<T>>(reply)) std::vector<T>().swap(*deleter->records);
}

template <typename T>
QCoro::Task<SharedList<T>> whenSignedIn(state::Ref& ref, QCoro::Task<std::vector<T>> (nimbo::Api::*operation)()) {
    if (!ref.watch(authorizationDataProvider)) co_return sharedList<T>();
    auto api = ref.read(apiProvider);
    auto loading = ((*api).*operation)();
    co_return replyList(co_await loading);
}

// The domain and user names are read, not watched, so a change of one does not by itself read the
// directory again. The worker's job gets copies of them and holds raw, which keeps the reply alive
// until the job ends.
QCoro::Task<ReadDirectory> readOnWorker(state::Ref& ref, const ContactType& type) {
    const std::string domainName = ref.read(domainProvider).domainName;
    if (type == ContactType::domainUsers) {
        auto loading = state::loaded(ref, domainUserContactGroupsProvider);
        const UserGroupList raw = co_await loading;
        const std::string userName = ref.read(userProvider).userName;
        auto reading = platform::onBulkWorker([raw, domainName, userName] {
            ReadDirectory read = readUserGroups(*raw, domainName, userName);
            // Only after readUserGroups has returned: from here on the records are gone for every
            // holder of this reply.
            dropRead(raw);
            // Presence finds its contacts here until the merged list has loaded.
            read.contacts = withUserLookup(*read.contacts);
            return read;
        });
        co_return co_await reading;
    }
    const auto& source = type == ContactType::domain ? domainContactGroupsProvider : personalContactGroupsProvider;
    auto loadingBook = state::loaded(ref, source);
    const AddressGroupList raw = co_await loadingBook;
    auto reading = platform::onBulkWorker([raw, type, domainName] {
        ReadDirectory read = readAddressGroups(*raw, type, domainName);
        dropRead(raw);
        return read;
    });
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
            // A failed directory is skipped: if domain fails, out holds personal and domainUsers.
            // Once ref is no longer alive the error is passed on instead, since the next turn
            // would use ref again.
            if (!ref.alive()) throw;
        }
    }
    co_return out;
}

// The groups are copied (their contacts shared), the contacts shared.
void append(std::vector<ContactGroup>& all, const std::vector<ContactGroup>& part) {
    all.insert(all.end(), part.begin(), part.end());
}
void append(SharedRecords<Contact>& all, const SharedRecords<Contact>& part) { all.append(part); }

// part picks the member to merge, and the type of List picks the append and withLookups overloads,
// so groups and contacts share this body. The job's copy of directories keeps their lists alive
// until it ends.
template <typename List>
QCoro::Task<std::shared_ptr<const List>> merged(state::Ref& ref, std::shared_ptr<const List> ReadDirectory::*part) {
    if (!ref.watch(authorizationDataProvider)) co_return std::make_shared<const List>();
    auto loading = loadedDirectories(ref);
    const std::vector<ReadDirectory> directories = co_await loading;
    auto merging = platform::onBulkWorker([directories, part] {
        // The sizes are summed first so that room is reserved once: parts of 3, 40 and 500 entries
        // reserve 543.
        std::size_t size = 0;
        for (const ReadDirectory& directory : directories) size += (directory.*part)->size();
        List all;
        all.reserve(size);
        for (const ReadDirectory& directory : directories) append(all, *(directory.*part));
        return withLookups(std::move(all));
    });
    co_return co_await merging;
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
    // With userId 7, a group of users 3 and 7 is copied whole and a group of user 4 alone is not.
    // The copies are needed because dropRead later empties the reply.
    for (const nimbo::ContactUsersGroup& group : *groups) {
        if (std::ranges::any_of(group.users, [&](const nimbo::ContactUser& user) { return user.id == userId; })) {
            own.push_back(group);
        }
    }
    // A load that finds no group of the user still sets the cell, to an empty list that replaces
    // the earlier groups.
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
        // Only an entry error is logged here; other failures, such as a failed request, pass by
        // this handler. Either way the awaiting caller gets the exception.
        logging::appLog().error(std::string("contactGroupsProvider: ") + error.what());
        throw;
    }
    // Set only after a successful read; a read that carries no presence leaves the seed as it was.
    if (directory.presence) ref.set(presenceSeedProvider, LoadedPresence{directory.presence, directory.present});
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
        // With ref still alive the failure ends in the empty list below, unlike in
        // directoryGroups, which lets it through. Otherwise it is rethrown, so an abandoned run
        // yields no result.
        if (!ref.alive()) throw;
    }
    co_return sharedList<Contact>();
}

QCoro::Task<ContactGroupList> mergeGroups(state::Ref& ref) { return merged(ref, &ReadDirectory::groups); }

QCoro::Task<ContactList> mergeContacts(state::Ref& ref) { return merged(ref, &ReadDirectory::contacts); }

// Watching the list makes a new one replace the lookup. The lookup returned shares ownership of
// its list, so it stays usable after that.
ContactsById contactsById(state::Ref& ref, const ContactType& type) {
    return contactsByIdIn(ref.watch(persistentContactsProvider), type);
}

ContactsByName contactsByName(state::Ref& ref, const ContactType& type) {
    return contactsByNameIn(ref.watch(persistentContactsProvider), type);
}

ContactsByName usersByName(state::Ref& ref) { return usersByNameIn(ref.watch(persistentContactsProvider)); }

ContactsById contactsByPin(state::Ref& ref, const ContactType& type) {
    return contactsByPinIn(ref.watch(persistentContactsProvider), type);
}

GroupsById groupsById(state::Ref& ref, const ContactType& type) {
    return groupsByIdIn(ref.watch(persistentContactGroupsProvider), type);
}

}  // namespace corvala
