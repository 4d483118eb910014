/*
 * Looks a contact up by id in the last loaded presence map; a null map, another contact type or an
 * unknown id gives offline.
 */
#include "app/state/contacts/contact_presence.h"

namespace corvala {

nimbo::UserState seededPresence(platform::state::Ref& ref, const Contact& contact) {
    const PresenceSeed& seed = ref.watch(presenceSeedProvider);
    if (!seed || contact.contactType != ContactType::domainUsers) return nimbo::UserState::offline;
    const auto found = seed->find(contact.id);
    return found == seed->end() ? nimbo::UserState::offline : found->second;
}

}  // namespace corvala
