#pragma once

// Searching the directory as the user types. Each contact's search text is
// lower-cased (Unicode) once per list of groups, on a worker; every query then
// scans that text on a worker of its own, and its result refers to the
// searched contacts instead of copying them. Only the latest query's result
// is published.

#include <QCoroTask>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/models/contact_records.h"
#include "app/features/contacts/state/directory_reading.h"
#include "platform/state/async.h"
#include "platform/state/declare.h"

namespace corvala {

// What one search is asked: the groups, in display order, and the query as typed.
struct ContactQuery {
    ContactGroupList groups = sharedList<ContactGroup>();
    std::string query{};
};

// Names that contain "ддс" (any case) rank first: -1 when only a's does,
// 1 when only b's does, else 0.
int customComparator(std::string_view aDisplayName, std::string_view bDisplayName);

// A search's outcome as references into the searched groups: per group hit,
// the group's place and either all its contacts or the places of the matches.
struct ContactSearchResult {
    struct GroupHit {
        std::uint32_t group = 0;
        bool whole = false;                   // the group matched by itself and none of its contacts did
        std::vector<std::uint32_t> contacts{};  // the matching contacts, unless whole
    };
    ContactGroupList source = sharedList<ContactGroup>();
    std::vector<GroupHit> hits{};

    // A hit's group and contacts read in place, as a list shows them
    // (without copying 50,000 contacts per keystroke).
    const ContactGroup& sourceGroup(std::size_t hit) const { return (*source)[hits[hit].group]; }
    std::size_t contactCount(std::size_t hit) const;
    const Contact& contactAt(std::size_t hit, std::size_t place) const;

    // A hit as a record: a whole group unchanged, otherwise a copy of the
    // group holding only the matching contacts.
    ContactGroup groupOf(std::size_t hit) const;
    std::vector<ContactGroup> toGroups() const;
};
using SearchResult = std::shared_ptr<const ContactSearchResult>;

// The lower-cased search texts of every group and contact of one list.
class ContactSearchIndex {
public:
    // An index that keeps its groups alive; its results refer to them.
    explicit ContactSearchIndex(ContactGroupList groups);
    // An index kept beside its groups by their owner, in the owner's memory
    // when given; its results refer to no list until searchIn gives them one.
    explicit ContactSearchIndex(const std::vector<ContactGroup>& groups,
                                std::pmr::memory_resource* memory = std::pmr::get_default_resource());

    const std::vector<ContactGroup>& groups() const { return *groups_; }

    // Groups whose name or PIN contains the query, or with contacts whose
    // name, e-mail, SIP user name, PIN or a number contains it (lower-cased),
    // names with "ддс" first; only groups of `only` when given. An empty
    // query finds nothing.
    ContactSearchResult search(std::string_view query, std::optional<ContactType> only = std::nullopt) const;

private:
    struct Text {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        std::uint32_t firstBreak = 0;  // the field boundaries inside [begin, end)
        std::uint32_t breaksEnd = 0;
        bool dds = false;
    };
    // The texts as they are built, kept once complete.
    struct Texts {
        std::string all;
        std::vector<std::uint32_t> breaks;
        Text add(const std::vector<std::string>& fields, bool dds);
    };
    bool contains(const Text& text, std::string_view query) const;
    // The hits among the groups [from, to), in their order.
    std::vector<ContactSearchResult::GroupHit> searchGroups(std::uint32_t from, std::uint32_t to, std::string_view query,
                                                            std::optional<ContactType> only) const;

    ContactGroupList owner_;
    const std::vector<ContactGroup>* groups_;
    std::pmr::string texts_;
    std::pmr::vector<std::uint32_t> breaks_;
    std::pmr::vector<Text> groupTexts_;
    std::pmr::vector<std::pmr::vector<Text>> contactTexts_;
    // Where each run of groups searched side by side with the others begins.
    std::vector<std::uint32_t> runStarts_;
};

// The search in an index, its result referring to the index's groups.
SearchResult searchIn(const std::shared_ptr<const ContactSearchIndex>& index, std::string_view query,
                      std::optional<ContactType> only = std::nullopt);

// The search as a record function.
ContactGroupList searchContactGroups(const ContactQuery& query);

// Keeps the index of the last list searched that carries none, made by the
// first worker that needs it. Safe to use from any thread.
class SearchIndexCache {
public:
    std::shared_ptr<const ContactSearchIndex> indexOf(const ContactGroupList& groups);
    // The index of the groups made of source; made again only for another source.
    std::shared_ptr<const ContactSearchIndex> indexOf(const std::shared_ptr<const void>& source,
                                                      const std::function<ContactGroupList()>& groupsOf);

private:
    std::mutex mutex_;
    std::shared_ptr<const ContactSearchIndex> index_;
    std::shared_ptr<const void> indexed_;
};

inline const auto searchIndexCacheProvider =
    platform::state::derived([](platform::state::Ref&) { return std::make_shared<SearchIndexCache>(); });

// Searches for the watched query on a worker, in the index that indexOf
// gives there; an empty query finds nothing at once, without a worker.
using IndexMaker = std::function<std::shared_ptr<const ContactSearchIndex>()>;
QCoro::Task<SearchResult> searchOnWorker(platform::state::Ref& ref, IndexMaker indexOf,
                                         std::optional<ContactType> only = std::nullopt);
// The search of a few groups made for it (the favourites, the online list).
QCoro::Task<SearchResult> searchGroupsOnWorker(platform::state::Ref& ref, ContactGroupList groups);

// The search over one directory's groups of the persistent list, read (not
// watched): a reload leaves the result as it is until the query changes. A
// search of the empty list (nothing loaded yet) is made again when the list
// comes. A loaded list carries its index, so the first query after a load
// costs what the next does.
QCoro::Task<SearchResult> searchDirectory(platform::state::Ref& ref, const ContactType& type);
inline const auto contactGroupsSearchProvider =
    platform::state::asyncFamily<ContactType>(searchDirectory, {.autoDispose = true});

}  // namespace corvala
