/*
 * Finds contacts and groups by text. An index lowers the searchable fields once into one long
 * string with recorded field boundaries; a search scans it in runs side by side, joins the runs in
 * group order and moves the ranked groups to the front. Hits store positions instead of copied
 * contacts, so a result is readable only while its source groups live, which searchIn secures by
 * sharing ownership of the index. The task functions at the end run this on a worker and choose
 * where the index comes from.
 */
#include "app/features/contacts/state/contact_search.h"

#include <QString>
#include <algorithm>
#include <iterator>

#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_lookups.h"
#include "app/features/contacts/state/search_query.h"
#include "platform/worker.h"

namespace corvala {

namespace {

// Has to stay in lower case, as it is looked for in lowered text only.
constexpr std::string_view kFirstRank = "ддс";

// A large directory's search is split into runs of whole groups of about
// this many contacts, searched side by side on the pool's threads: the
// first keystroke scans every contact.
constexpr std::size_t kContactsPerRun = 8192;

// Goes through QString because lowering byte by byte would miss Cyrillic letters. Index and query
// both pass through here, so they compare equal whatever their case.
std::string lowered(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

bool ranksFirst(std::string_view displayName) { return lowered(displayName).find(kFirstRank) != std::string::npos; }

// Moves the ranked-first places to the front, each part in its order.
void rankFirst(std::vector<std::uint32_t>& places, auto isFirst) {
    std::stable_partition(places.begin(), places.end(), isFirst);
}

}  // namespace

// Negative when only the first name ranks first (0 - 1 = -1), positive when only the second does,
// and 0 when both or neither do. Ties are left to the caller, so only a stable sort keeps their
// order.
int customComparator(std::string_view aDisplayName, std::string_view bDisplayName) {
    return static_cast<int>(ranksFirst(bDisplayName)) - static_cast<int>(ranksFirst(aDisplayName));
}

// A whole hit has an empty list of places and stands for the entire group, so its count comes from
// the source.
std::size_t ContactSearchResult::contactCount(std::size_t hit) const {
    return hits[hit].whole ? sourceGroup(hit).contacts.size() : hits[hit].contacts.size();
}

// The place counts within the hit, not within the group: for a hit with contacts {4, 9}, place 1
// is the group's contact 9. Neither argument is range checked.
const Contact& ContactSearchResult::contactAt(std::size_t hit, std::size_t place) const {
    const ContactGroup& group = sourceGroup(hit);
    return group.contacts[hits[hit].whole ? place : hits[hit].contacts[place]];
}

ContactGroup ContactSearchResult::groupOf(std::size_t hit) const {
    const ContactGroup& group = sourceGroup(hit);
    if (hits[hit].whole) return group;
    // The group's own fields are carried over as they are; childNum is not recounted for the
    // contacts kept.
    ContactGroup reduced{.id = group.id,
                         .displayName = group.displayName,
                         .childNum = group.childNum,
                         .contactType = group.contactType,
                         .domainName = group.domainName,
                         .groupPin = group.groupPin};
    reduced.contacts.reserve(hits[hit].contacts.size());
    for (std::uint32_t place : hits[hit].contacts) reduced.contacts.push_back(group.contacts.records()[place]);
    return reduced;
}

std::vector<ContactGroup> ContactSearchResult::toGroups() const {
    std::vector<ContactGroup> out;
    out.reserve(hits.size());
    for (std::size_t hit = 0; hit < hits.size(); ++hit) out.push_back(groupOf(hit));
    return out;
}

// The delegated constructor stores the address of the list, and moving the shared pointer
// afterwards does not move the list itself, so that address stays valid.
ContactSearchIndex::ContactSearchIndex(ContactGroupList groups) : ContactSearchIndex(*groups) {
    owner_ = std::move(groups);
}

// Only refers to the groups: without an owner, the caller must keep them, and the memory resource,
// alive as long as the index.
ContactSearchIndex::ContactSearchIndex(const std::vector<ContactGroup>& groups, std::pmr::memory_resource* memory)
    : groups_(&groups), texts_(memory), breaks_(memory), groupTexts_(memory), contactTexts_(memory) {
    Texts texts;
    groupTexts_.reserve(groups_->size());
    contactTexts_.reserve(groups_->size());
    for (const ContactGroup& group : *groups_) {
        const std::string name = lowered(group.displayName);
        std::vector<std::string> fields{name};
        // Pins are indexed as decimal digits, so a typed number can match part of one.
        if (group.groupPin) fields.push_back(std::to_string(*group.groupPin));
        groupTexts_.push_back(texts.add(fields, name.find(kFirstRank) != std::string::npos));
        auto& contacts = contactTexts_.emplace_back();
        contacts.reserve(group.contacts.size());
        for (const Contact& contact : group.contacts) {
            const std::string displayName = lowered(contact.displayName);
            fields = {displayName};
            if (contact.email) fields.push_back(lowered(*contact.email));
            if (contact.name) fields.push_back(lowered(*contact.name));
            if (contact.pin) fields.push_back(std::to_string(*contact.pin));
            for (const nimbo::AddressNumber& number : contact.numbers) fields.push_back(lowered(number.number));
            contacts.push_back(texts.add(fields, displayName.find(kFirstRank) != std::string::npos));
        }
    }
    // Kept at their size: grown in place, an arena would keep every smaller copy.
    texts_.assign(texts.all);
    breaks_.assign(texts.breaks.begin(), texts.breaks.end());
    // Starts full so that group 0 opens the first run. The 1 added per group counts its own text:
    // groups of 5000, 4000 and 10 contacts bring the count to 5001 and then 9002, so the third
    // group starts a new run and the starts are {0, 2}. No groups give no runs.
    std::size_t inRun = kContactsPerRun;
    for (std::uint32_t g = 0; g < groups_->size(); ++g) {
        if (inRun >= kContactsPerRun) {
            runStarts_.push_back(g);
            inRun = 0;
        }
        inRun += (*groups_)[g].contacts.size() + 1;
    }
}

// The fields go one after another into one text; a match may not span two.
ContactSearchIndex::Text ContactSearchIndex::Texts::add(const std::vector<std::string>& fields, bool dds) {
    // Offsets are absolute in the joined text: fields "anna" and "12" added at 100 give begin 100,
    // breaks 104 and 106, and end 106. Being 32 bit, they limit the whole text to 4 GiB.
    Text text{.begin = static_cast<std::uint32_t>(all.size()),
              .firstBreak = static_cast<std::uint32_t>(breaks.size()),
              .dds = dds};
    for (const std::string& field : fields) {
        all += field;
        breaks.push_back(static_cast<std::uint32_t>(all.size()));
    }
    text.end = static_cast<std::uint32_t>(all.size());
    text.breaksEnd = static_cast<std::uint32_t>(breaks.size());
    return text;
}

// The query must not be empty, as its last byte is read; search returns before this for an empty
// one.
bool ContactSearchIndex::contains(const Text& text, std::string_view query) const {
    const std::string_view all(texts_.data() + text.begin, text.end - text.begin);
    const auto breaksBegin = breaks_.begin() + text.firstBreak;
    const auto breaksEnd = breaks_.begin() + text.breaksEnd;
    // Candidates are found by the query's last byte: in Cyrillic text every
    // other byte is a letter's lead byte, the first byte of the query, while
    // its last byte tells the letter.
    const std::size_t lastAt = query.size() - 1;
    // Starting at lastAt keeps the match's start from going below zero, and a text shorter than
    // the query finds nothing.
    for (std::size_t end = all.find(query.back(), lastAt); end != std::string_view::npos;
         end = all.find(query.back(), end + 1)) {
        const std::size_t at = end - lastAt;
        if (all.compare(at, query.size(), query) != 0) continue;
        const auto start = static_cast<std::uint32_t>(text.begin + at);
        // The first boundary after the match's start must not fall inside it.
        const auto boundary = std::upper_bound(breaksBegin, breaksEnd, start);
        // With breaks at 104 and 106, "a1" found at 103 would need to end by 104 but ends at 105,
        // so the scan goes on. "12" found at 104 has 106 as its next break and fits exactly.
        if (boundary == breaksEnd || *boundary >= start + query.size()) return true;
    }
    return false;
}

std::vector<ContactSearchResult::GroupHit> ContactSearchIndex::searchGroups(std::uint32_t from, std::uint32_t to,
                                                                          std::string_view query,
                                                                          std::optional<ContactType> only) const {
    std::vector<ContactSearchResult::GroupHit> hits;
    for (std::uint32_t g = from; g < to; ++g) {
        if (only && (*groups_)[g].contactType != *only) continue;
        const auto& texts = contactTexts_[g];
        ContactSearchResult::GroupHit hit{.group = g};
        for (std::uint32_t c = 0; c < texts.size(); ++c) {
            if (contains(texts[c], query)) hit.contacts.push_back(c);
        }
        // The group's own text counts only when no contact matched. A group matching by both name
        // and contact therefore shows just the matching contacts, not all of them.
        if (hit.contacts.empty()) {
            if (!contains(groupTexts_[g], query)) continue;
            hit.whole = true;
        }
        rankFirst(hit.contacts, [&](std::uint32_t c) { return texts[c].dds; });
        hits.push_back(std::move(hit));
    }
    return hits;
}

ContactSearchResult ContactSearchIndex::search(std::string_view query, std::optional<ContactType> only) const {
    ContactSearchResult result{.source = owner_};
    if (query.empty()) return result;
    const std::string q = lowered(query);
    const auto groupCount = static_cast<std::uint32_t>(groups_->size());
    // A small directory is one run, which the calling thread searches alone.
    std::vector<std::vector<ContactSearchResult::GroupHit>> runs(runStarts_.size());
    // Each run writes only its own, already allocated slot, so the threads need no lock. The last
    // run ends at the group count.
    platform::runSideBySide(runs.size(), [&](std::size_t run) {
        const std::uint32_t end = run + 1 < runStarts_.size() ? runStarts_[run + 1] : groupCount;
        runs[run] = searchGroups(runStarts_[run], end, q, only);
    });
    std::size_t found = 0;
    for (const auto& run : runs) found += run.size();
    result.hits.reserve(found);
    for (auto& run : runs) std::ranges::move(run, std::back_inserter(result.hits));
    // Stable, so within the ranked and the other groups the directory's order survives.
    std::stable_partition(result.hits.begin(), result.hits.end(),
                          [&](const ContactSearchResult::GroupHit& hit) { return groupTexts_[hit.group].dds; });
    return result;
}

SearchResult searchIn(const std::shared_ptr<const ContactSearchIndex>& index, std::string_view query,
                      std::optional<ContactType> only) {
    ContactSearchResult result = index->search(query, only);
    // Points at the groups but shares ownership of the index, so whoever holds the result keeps
    // the index alive too.
    result.source = ContactGroupList(index, &index->groups());
    return std::make_shared<const ContactSearchResult>(std::move(result));
}

ContactGroupList searchContactGroups(const ContactQuery& query) {
    // The index lasts for this one search; toGroups copies the contacts out before it goes.
    return sharedList(ContactSearchIndex(query.groups).search(query.query).toGroups());
}

std::shared_ptr<const ContactSearchIndex> SearchIndexCache::indexOf(const ContactGroupList& groups) {
    return indexOf(groups, [&groups] { return groups; });
}

std::shared_ptr<const ContactSearchIndex> SearchIndexCache::indexOf(const std::shared_ptr<const void>& source,
                                                                    const std::function<ContactGroupList()>& groupsOf) {
    // Held while the index is built, so a second caller waits and then gets the same index instead
    // of building another.
    const std::lock_guard lock(mutex_);
    // Compares the identity of the source, not its contents. Holding the source in indexed_ keeps
    // its address from being reused by a different list.
    if (indexed_ != source || !index_) {
        index_ = std::make_shared<const ContactSearchIndex>(groupsOf());
        indexed_ = source;
    }
    return index_;
}

QCoro::Task<SearchResult> searchOnWorker(platform::state::Ref& ref, IndexMaker indexOf,
                                         std::optional<ContactType> only) {
    const std::string query = ref.watch(searchQueryProvider);
    if (query.empty()) co_return std::make_shared<const ContactSearchResult>();
    // The index maker is called inside the worker, so an index that has yet to be built does not
    // hold up the calling thread.
    auto searching = platform::onWorker(
        [indexOf = std::move(indexOf), query, only] { return searchIn(indexOf(), query, only); });
    co_return co_await searching;
}

QCoro::Task<SearchResult> searchGroupsOnWorker(platform::state::Ref& ref, ContactGroupList groups) {
    return searchOnWorker(ref, [groups] { return std::make_shared<const ContactSearchIndex>(groups); });
}

QCoro::Task<SearchResult> searchDirectory(platform::state::Ref& ref, const ContactType& type) {
    ContactGroupList groups = ref.read(persistentContactGroupsProvider);
    // A query typed before the directory came would otherwise find nothing
    // until it changes.
    if (groups->empty()) groups = ref.watch(persistentContactGroupsProvider);
    // Groups with lookups bring their own index, fetched here before the worker starts. For others
    // the shared cache builds one on the worker and keeps it for the next keystroke.
    if (lookupsOf(groups)) return searchOnWorker(ref, [index = searchIndexOf(groups)] { return index; }, type);
    return searchOnWorker(
        ref, [cache = ref.read(searchIndexCacheProvider), groups] { return cache->indexOf(groups); }, type);
}

}  // namespace corvala
