#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/state/sip_config_documents.h"

namespace corvala::test {

// The shipped documents, copied into the folder, the endpoint's on the null
// sound card (no sound server here).
inline SipConfigSources nullAudioDocumentsIn(const std::filesystem::path& folder) {
    const std::filesystem::path shipped = std::filesystem::path(CORVALA_ASSET_DIR) / "pjsip";
    std::filesystem::create_directories(folder / "pjsip");
    std::ifstream in(shipped / "config.json");
    auto endpoint = nlohmann::ordered_json::parse(in);
    endpoint["EpConfig"]["CoreConfig"] = {{"audioDevices", "null"}};
    std::ofstream(folder / "pjsip" / "config.json") << endpoint.dump();
    std::filesystem::copy_file(shipped / "account.json", folder / "pjsip" / "account.json");
    return {folder, "9.9.9"};
}

}  // namespace corvala::test
