#pragma once

// The signed-in user's favourite contacts, per directory, kept in the box
// "settings" under userName + "ContactType." + type + "favs" (one user name in
// two domains shares them).

#include <QCoroTask>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/models/app_enums.h"
#include "app/core/models/contact_records.h"
#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory_reading.h"
#include "platform/state/async.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// The ids of one directory's favourites, in the order they were added. Made
// again for each signed-in user. A stored value that is not a list of
// integers is logged and read as none; it stays stored until the next change.
class FavouritesNotifier : public platform::state::Notifier<std::vector<std::int64_t>> {
public:
    FavouritesNotifier(platform::state::Ref& ref, ContactType type);

    // Adding a favourite twice, or removing one that is not, changes nothing.
    void addContact(const Contact& contact);
    void removeContact(const Contact& contact);

private:
    static std::vector<std::int64_t> getCurrent(platform::state::Ref& ref, const std::string& userName,
                                                ContactType type);
    void syncState(std::vector<std::int64_t> ids);

    ContactType type_;
    std::string userName_;
};

inline const auto favouritesProvider =
    platform::state::notifierFamily<ContactType, FavouritesNotifier>({.name = "favouritesProvider"});

// The persistent contacts, in their order, whose id is a favourite of any of
// the three directories (an id counts whatever directory it was marked in).
ContactList favouriteContacts(platform::state::Ref& ref);
inline const auto allFavsProvider = platform::state::derived(favouriteContacts);

// The search over the favourites, as one group "Fav Contacts".
QCoro::Task<SearchResult> searchFavourites(platform::state::Ref& ref);
inline const auto favContactsSearchProvider = platform::state::async(searchFavourites, {.autoDispose = true});

}  // namespace corvala
