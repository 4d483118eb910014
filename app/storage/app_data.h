#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace corvala {

// The storage folders of the installation.
struct AppData {
    // The user's application-data folder as the platform reports it.
    std::filesystem::path appData;
    // appData/logs: the window logs and the SIP core's log.
    std::filesystem::path appLogs;
    // appData/persist: the local store.
    std::filesystem::path appDatabase;

    // Finds the application-data folder (XDG) and creates it, "logs" and
    // "persist" when missing. Throws when a folder cannot be made.
    static AppData init();
    // The folders under a given application-data folder, created likewise.
    static AppData initAt(const std::filesystem::path& appData);

    nlohmann::ordered_json toJson() const;
    // Makes the folder paths; creates nothing.
    static AppData fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;

    friend bool operator==(const AppData&, const AppData&) = default;
};

}  // namespace corvala
