#pragma once

// The domain users who are present, operators first; the Online tab lists
// them and counts them.

#include <QCoroTask>

#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory_reading.h"
#include "platform/state/async.h"
#include "platform/state/declare.h"

namespace corvala {

// Every domain user whose presence is not offline (an unknown state counts
// as present), operators first, each part in directory order. Follows every
// presence change; the list is made on a worker.
QCoro::Task<ContactList> presentContacts(platform::state::Ref& ref);
inline const auto onlineContactsProvider = platform::state::async(presentContacts);

// How many the Online list holds; 0 while the users load or failed. Copies
// no contact, so that a count shown elsewhere does not build the list.
std::size_t presentCount(platform::state::Ref& ref);
inline const auto onlineContactsCountProvider = platform::state::derived(presentCount);

// The search over the online contacts, as one group "Online Contacts". The
// group and its index are made on a worker, once per online list, and kept
// while the search is watched.
inline const auto onlineSearchIndexCacheProvider = platform::state::derived(
    [](platform::state::Ref&) { return std::make_shared<SearchIndexCache>(); }, {.autoDispose = true});
QCoro::Task<SearchResult> searchOnline(platform::state::Ref& ref);
inline const auto onlineContactsSearchProvider = platform::state::async(searchOnline, {.autoDispose = true});

}  // namespace corvala
