/*
 * Derives the list of domain users who are not offline, operators first, and runs the contact
 * search over that list as a single group. The search watches the list, so it runs again when the
 * list changes.
 */
#include "app/state/contacts/online_contacts.h"

#include "app/state/contacts/contact_presence.h"
#include "app/state/contacts/directory.h"
#include "app/state/domain.h"

namespace corvala {

QCoro::Task<ContactList> presentContacts(platform::state::Ref& ref) {
    auto loading = platform::state::loaded(ref, contactsProvider(ContactType::domainUsers));
    const ContactList users = co_await loading;
    std::vector<Contact> operators;
    std::vector<Contact> others;
    for (const Contact& user : *users) {
        // The watch comes before the skip, so offline users are followed too and one who comes
        // online gets into the list.
        if (ref.watch(contactPresenceProvider(user)) == nimbo::UserState::offline) continue;
        (user.isOperator ? operators : others).push_back(user);
    }
    // Both halves keep the directory's order: b, A (operator), c, all present, become A, b, c.
    operators.insert(operators.end(), others.begin(), others.end());
    co_return sharedList(std::move(operators));
}

QCoro::Task<SearchResult> searchOnline(platform::state::Ref& ref) {
    const auto& online = ref.watch(onlineContactsProvider);
    // A list without a value yet is searched as an empty group, so the search needs no waiting
    // state of its own.
    return searchGroupsOnWorker(ref, sharedList<ContactGroup>({{.id = -1,
                                                                .displayName = "Online Contacts",
                                                                .childNum = 0,
                                                                .contactType = ContactType::online,
                                                                .contacts = online.value ? **online.value
                                                                                         : std::vector<Contact>(),
                                                                .domainName = ref.read(domainProvider).domainName}}));
}

}  // namespace corvala
