#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/core/box_store/box_store.h"
#include "app/core/box_store/record_box.h"
#include "app/core/storage/stored_records.h"

// The app's storage: its folders and its boxes over the local store.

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

// The main window's local store: the record adapters and the seven boxes,
// open from start-up until the process ends. Child windows have none.
class AppBoxes {
public:
    static constexpr std::array<std::string_view, 7> boxNames = {
        "settings", "codecs", "auth_data", "user_subs", "user_devs", "chats", "chat-messages"};
    // In the application-data folder, outside "persist".
    static constexpr std::string_view keyFileName = "store.key";

    // Registers the adapters and opens the boxes in the order of boxNames;
    // "auth_data" with the installation's key, made at the first start.
    // Any failure (a box locked by another running copy of the app, an
    // undecodable frame, a full disk) throws with the reason and leaves no
    // box open; the caller ends the start with it.
    static std::unique_ptr<AppBoxes> open(const AppData& folders);

    store::BoxStore& store() { return *store_; }
    store::Box& box(std::string_view name) { return store_->box(name); }
    store::Box& settings() { return box("settings"); }
    store::RecordBox<AppCodec> codecs() { return store::RecordBox<AppCodec>(box("codecs")); }
    store::RecordBox<SavedAuthData> authData() { return store::RecordBox<SavedAuthData>(box("auth_data")); }

private:
    explicit AppBoxes(std::unique_ptr<store::BoxStore> store) : store_(std::move(store)) {}

    std::unique_ptr<store::BoxStore> store_;
};

}  // namespace corvala
