#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "telvox_core/symbol_types.h"

namespace {

// The names a shared library exports (defined dynamic symbols), as nm lists them.
std::set<std::string> exportedNames(const std::string& library) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only " + library;
    std::unique_ptr<FILE, int (*)(FILE*)> nm(popen(command.c_str(), "r"), pclose);
    if (!nm) return names;
    char line[4096];
    while (std::fgets(line, sizeof line, nm.get())) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        names.insert(text.substr(text.rfind(' ') + 1));
    }
    return names;
}

std::set<std::string> listedNames() {
    std::set<std::string> names;
    for (const auto name : telvox_core::symbols::kExportedNames) names.emplace(name);
    return names;
}

TEST(ExportedNames, TheListNamesEachSymbolOnce) {
    EXPECT_EQ(listedNames().size(), telvox_core::symbols::kExportedNames.size());
}

TEST(ExportedNames, TheCoreExportsExactlyTheList) {
    EXPECT_EQ(exportedNames(TELVOX_CORE_LIBRARY), listedNames());
}

// The fake also exports its C++ control interface and the runtime behind it;
// its C names are exactly the list.
TEST(ExportedNames, TheFakeCoreExportsTheListAsItsCNames) {
    std::set<std::string> cNames;
    for (const auto& name : exportedNames(TELVOX_CORE_FAKE_LIBRARY)) {
        if (!name.starts_with("_")) cNames.insert(name);
    }
    EXPECT_EQ(cNames, listedNames());
}

}  // namespace
