/*
 * Works from two presence tables, one loaded with the directory and one notified since. The list
 * is filtered on a worker from the directory's shared records, while the count corrects the loaded
 * total without building the list. The search runs over the finished list. List and count must
 * keep the same rule, that any state but offline is present, or the number shown would differ from
 * the rows.
 */
#include "app/features/contacts/state/online_contacts.h"

#include <algorithm>

#include "app/features/contacts/state/contact_presence.h"
#include "app/features/contacts/state/directory.h"
#include "app/session/account/domain.h"
#include "platform/worker.h"

namespace corvala {

namespace {

bool isPresent(const PresenceSeed& loaded, const PresenceSeed& notified, const Contact& user) {
    return presenceIn(loaded, notified, user) != nimbo::UserState::offline;
}

}  // namespace

QCoro::Task<ContactList> presentContacts(platform::state::Ref& ref) {
    auto loading = platform::state::loaded(ref, contactsProvider(ContactType::domainUsers));
    const ContactList users = co_await loading;
    const PresenceSeed loaded = ref.watch(presenceSeedProvider).users;
    const PresenceSeed notified = ref.watch(notifiedPresenceProvider);
    // The shared pointers are captured by value, so the worker keeps reading the same lists and
    // tables even if the providers replace theirs meanwhile.
    auto listing = platform::onBulkWorker([users, loaded, notified] {
        // The operators first; the records shared with the directory.
        std::vector<SharedRecords<Contact>::Record> present;
        for (const auto& user : users->records()) {
            if (isPresent(loaded, notified, *user)) present.push_back(user);
        }
        // Stable, to keep directory order within both parts: A, B (operator), C, D (operator)
        // become B, D, A, C.
        std::stable_partition(present.begin(), present.end(), [](const auto& user) { return user->isOperator; });
        return bulkList(SharedRecords<Contact>(std::move(present)));
    });
    co_return co_await listing;
}

// The loaded count, corrected by each notified user: the notifications
// since a load are few, so the count costs the same at any directory size.
std::size_t presentCount(platform::state::Ref& ref) {
    const auto& users = ref.watch(contactsProvider(ContactType::domainUsers));
    if (users.status != platform::state::AsyncStatus::data) return 0;
    const LoadedPresence& loaded = ref.watch(presenceSeedProvider);
    const PresenceSeed notified = ref.watch(notifiedPresenceProvider);
    std::size_t count = loaded.users ? loaded.present : 0;
    if (!notified) return count;
    // With 10 loaded as present, a user going from online to offline takes one off and adds none,
    // giving 9. A user not in the loaded table can only add. Ids are unique in the map, so nobody
    // is corrected twice.
    for (const auto& [id, state] : *notified) {
        if (loaded.users) {
            if (const auto was = loaded.users->find(id); was != loaded.users->end()) {
                count -= was->second != nimbo::UserState::offline;
            }
        }
        count += state != nimbo::UserState::offline;
    }
    return count;
}

QCoro::Task<SearchResult> searchOnline(platform::state::Ref& ref) {
    const auto& online = ref.watch(onlineContactsProvider);
    // Without a value from the online list, the search runs over an empty list.
    const ContactList contacts = online.value ? *online.value : sharedList<Contact>();
    const std::string domainName = ref.read(domainProvider).domainName;
    const auto cache = ref.watch(onlineSearchIndexCacheProvider);
    return searchOnWorker(ref, [cache, contacts, domainName] {
        // The inner lambda borrows the captures of the outer one, so it must run within indexOf
        // and not be kept.
        return cache->indexOf(contacts, [&] {
            return bulkList(std::vector<ContactGroup>{{.id = -1,
                                                       .displayName = "Online Contacts",
                                                       .childNum = 0,
                                                       .contactType = ContactType::online,
                                                       .contacts = *contacts,
                                                       .domainName = domainName}});
        });
    });
}

}  // namespace corvala
