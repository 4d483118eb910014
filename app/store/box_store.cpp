/*
 * Keeps the open boxes of one folder in a map under their lower-cased names, so every spelling of
 * a name reaches the same Box. The adapters and the console sink are held here and handed to each
 * Box as it is opened. Looking up a box that is not open throws, while closing one does nothing.
 */
#include "app/store/box_store.h"

#include <cctype>
#include <iostream>

#include "app/store/store_error.h"

namespace store {

BoxStore::BoxStore(const std::filesystem::path& folder)
    : console_([](std::string_view line) { std::cout << line << std::endl; }) {
    std::error_code error;
    // Made absolute, so a later change of working directory does not move the store.
    folder_ = std::filesystem::absolute(folder, error);
    if (!error) std::filesystem::create_directories(folder_, error);
    if (error) throw StoreError("Could not create the store folder " + folder.string() + ": " + error.message());
}

BoxStore::~BoxStore() {
    close();
}

void BoxStore::registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
    registry_.registerAdapter(std::move(adapter));
}

std::string BoxStore::normalisedName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Without a leading dot or any slash, a name cannot point outside the folder: "Auth_Data"
    // passes as "auth_data", ".." throws.
    bool valid = !lower.empty() && lower.size() <= 200 && lower.front() != '.' &&
                 lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-.") == std::string::npos;
    if (!valid) throw StoreError("Invalid box name \"" + std::string(name) + "\".");
    return lower;
}

Box& BoxStore::openBox(std::string_view name, std::optional<BoxCipher> cipher) {
    auto boxName = normalisedName(name);
    // For a box already open the given cipher is ignored.
    if (auto open = boxes_.find(boxName); open != boxes_.end()) return *open->second;
    // Built before the map is touched, so a constructor that throws leaves no entry behind.
    auto box = std::make_unique<Box>(boxName, folder_, registry_, std::move(cipher), console_);
    return *boxes_.emplace(boxName, std::move(box)).first->second;
}

bool BoxStore::isBoxOpen(std::string_view name) const {
    return boxes_.contains(normalisedName(name));
}

Box& BoxStore::box(std::string_view name) const {
    auto open = boxes_.find(normalisedName(name));
    if (open == boxes_.end()) throw StoreError("Box not found. Did you forget to call openBox()?");
    return *open->second;
}

void BoxStore::closeBox(std::string_view name) {
    if (auto open = boxes_.find(normalisedName(name)); open != boxes_.end()) {
        open->second->close();
        boxes_.erase(open);
    }
}

void BoxStore::close() {
    for (auto& [name, box] : boxes_) box->close();
    boxes_.clear();
}

void BoxStore::setConsole(ConsoleSink console) {
    console_ = std::move(console);
}

}  // namespace store
