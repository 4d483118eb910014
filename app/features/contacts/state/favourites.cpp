/*
 * Keeps the favourite ids of a directory and joins them to the contacts. The notifier starts from
 * the stored ids, and a change goes to the settings and then to the state. favouriteContacts
 * merges the ids of three directories and filters the persistent contacts by them; the search
 * wraps that list in one group. As these steps watch their sources, a newly marked contact reaches
 * the list and the search without a further call.
 */
#include "app/features/contacts/state/favourites.h"

#include <algorithm>
#include <unordered_set>

#include "app/core/logging/app_log.h"
#include "app/features/contacts/state/directory.h"
#include "app/session/account/domain.h"
#include "app/session/account/user.h"
#include "app/session/settings/settings.h"
#include "app/session/settings/settings_provider.h"

namespace corvala {

// The watch ties the notifier to the signed-in user; the later read only keeps the name for
// writing.
FavouritesNotifier::FavouritesNotifier(platform::state::Ref& ref, ContactType type)
    : Notifier(ref, getCurrent(ref, ref.watch(userProvider).userName, type)),
      type_(type),
      userName_(ref.read(userProvider).userName) {}

// Static, since it runs for the base class's constructor, before type_ and userName_ are set.
std::vector<std::int64_t> FavouritesNotifier::getCurrent(platform::state::Ref& ref, const std::string& userName,
                                                         ContactType type) {
    const std::string key = Settings::favouritesKey(userName, type);
    try {
        std::vector<std::int64_t> ids = ref.read(settingsProvider)->favourites(userName, type);
        logging::appLog().debug("FavouritesNotifier " + key + ": " + std::to_string(ids.size()) + " ids read");
        return ids;
    } catch (const SettingsError& error) {
        logging::appLog().error("FavouritesNotifier " + key +
                                ": the stored favourites are not a list of integers, none are shown: " + error.what());
        return {};
    }
}

void FavouritesNotifier::addContact(const Contact& contact) {
    if (std::ranges::find(state(), contact.id) != state().end()) return;
    // Changes are made to a copy, so that the new list is stored and published as a whole.
    std::vector<std::int64_t> ids = state();
    ids.push_back(contact.id);
    syncState(std::move(ids));
}

void FavouritesNotifier::removeContact(const Contact& contact) {
    std::vector<std::int64_t> ids = state();
    if (std::erase(ids, contact.id) == 0) return;
    syncState(std::move(ids));
}

// The settings come first: if the write throws, the state stays as it was. The ids may be moved
// only after that last use.
void FavouritesNotifier::syncState(std::vector<std::int64_t> ids) {
    ref().read(settingsProvider)->setFavourites(userName_, type_, ids);
    setState(std::move(ids));
}

ContactList favouriteContacts(platform::state::Ref& ref) {
    std::unordered_set<std::int64_t> ids;
    for (const ContactType type : {ContactType::personal, ContactType::domain, ContactType::domainUsers}) {
        const auto& favourites = ref.watch(favouritesProvider(type));
        ids.insert(favourites.begin(), favourites.end());
    }
    SharedRecords<Contact> out;
    // With no favourites the persistent contacts are not watched, so their changes do not run this
    // again.
    if (!ids.empty()) {
        for (const auto& contact : ref.watch(persistentContactsProvider)->records()) {
            if (ids.contains(contact->id)) out.push_back(contact);
        }
    }
    return std::make_shared<const SharedRecords<Contact>>(std::move(out));
}

QCoro::Task<SearchResult> searchFavourites(platform::state::Ref& ref) {
    const ContactList favourites = ref.watch(allFavsProvider);
    // The group takes a copy of the list, whose records stay shared; childNum stays 0 whatever the
    // list holds.
    return searchGroupsOnWorker(ref, sharedList<ContactGroup>({{.id = -1,
                                                                .displayName = "Fav Contacts",
                                                                .childNum = 0,
                                                                .contactType = ContactType::fav,
                                                                .contacts = *favourites,
                                                                .domainName = ref.read(domainProvider).domainName}}));
}

}  // namespace corvala
