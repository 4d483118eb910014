#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace peers::fake_pbx {

// Call themes of the distribution groups, changed by the create and delete
// operations. Not locked: its owner serialises the calls.
class CallThemeBook {
public:
    explicit CallThemeBook(const nlohmann::ordered_json& themes);

    nlohmann::ordered_json list(int groupId) const;
    nlohmann::ordered_json add(int groupId, const std::string& name, const std::string& comment);
    bool remove(int groupId, int id);
    bool contains(int groupId, int id) const;

private:
    nlohmann::ordered_json::const_iterator find(int groupId, int id) const;

    nlohmann::ordered_json themes_;
    int nextId_ = 1;
};

}  // namespace peers::fake_pbx
