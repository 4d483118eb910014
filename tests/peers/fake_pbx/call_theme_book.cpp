/*
 * Keeps the themes of all groups in one flat JSON array and serves each group by scanning it.
 * Lookups match on theme id and group id together, so an id given with the wrong group finds
 * nothing and removes nothing.
 */
#include "call_theme_book.h"

#include <algorithm>

namespace peers::fake_pbx {

using nlohmann::ordered_json;

CallThemeBook::CallThemeBook(const ordered_json& themes) : themes_(themes) {
    // Starts above the largest id in the data: ids 3 and 7 make the next one 8, and without themes
    // it stays 1. It only grows, so removing a theme does not free its id.
    for (const ordered_json& theme : themes_) nextId_ = std::max(nextId_, theme.at("id").get<int>() + 1);
}

ordered_json CallThemeBook::list(int groupId) const {
    auto group = ordered_json::array();
    for (const ordered_json& theme : themes_) {
        if (theme.at("groupId").get<int>() == groupId) group.push_back(theme);
    }
    return group;
}

ordered_json CallThemeBook::add(int groupId, const std::string& name, const std::string& comment) {
    ordered_json theme = {{"id", nextId_++}, {"groupId", groupId}, {"name", name}, {"comment", comment}};
    themes_.push_back(theme);
    return theme;
}

bool CallThemeBook::remove(int groupId, int id) {
    const auto found = find(groupId, id);
    if (found == themes_.cend()) return false;
    themes_.erase(found);
    return true;
}

bool CallThemeBook::contains(int groupId, int id) const {
    return find(groupId, id) != themes_.cend();
}

ordered_json::const_iterator CallThemeBook::find(int groupId, int id) const {
    return std::find_if(themes_.cbegin(), themes_.cend(), [&](const ordered_json& theme) {
        return theme.at("id").get<int>() == id && theme.at("groupId").get<int>() == groupId;
    });
}

}  // namespace peers::fake_pbx
