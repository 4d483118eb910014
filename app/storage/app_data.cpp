/*
 * Works out the storage folders and makes sure they exist. init finds the base folder and hands it
 * to initAt, while the JSON functions only carry the paths as text.
 */
#include "app/storage/app_data.h"

#include <QStandardPaths>
#include <stdexcept>

namespace corvala {

AppData AppData::init() {
    // Qt builds this path from the organisation and application names, so these must be set before
    // the call.
    auto location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (location.isEmpty()) throw std::runtime_error("The application-data folder cannot be found.");
    return initAt(location.toStdString());
}

AppData AppData::initAt(const std::filesystem::path& appData) {
    // A relative path is resolved against the current directory: "data" under /home/u gives
    // /home/u/data/logs for the logs.
    AppData folders{.appData = std::filesystem::absolute(appData),
                    .appLogs = std::filesystem::absolute(appData) / "logs",
                    .appDatabase = std::filesystem::absolute(appData) / "persist"};
    for (const auto& folder : {folders.appData, folders.appLogs, folders.appDatabase}) {
        std::error_code error;
        // A folder that already exists is no error. The error_code form lets the exception name
        // the folder that failed.
        std::filesystem::create_directories(folder, error);
        if (error) throw std::runtime_error("Could not create the folder " + folder.string() + ": " + error.message());
    }
    return folders;
}

nlohmann::ordered_json AppData::toJson() const {
    return {{"appData", appData.string()}, {"appLogs", appLogs.string()}, {"appDatabase", appDatabase.string()}};
}

AppData AppData::fromJson(const nlohmann::ordered_json& json) {
    // at throws when a key is missing; the paths are taken as written, not made absolute.
    return {.appData = json.at("appData").get<std::string>(),
            .appLogs = json.at("appLogs").get<std::string>(),
            .appDatabase = json.at("appDatabase").get<std::string>()};
}

std::string AppData::toString() const {
    return "AppData(appData: " + appData.string() + ", appLogs: " + appLogs.string() +
           ", appDatabase: " + appDatabase.string() + ")";
}

}  // namespace corvala
