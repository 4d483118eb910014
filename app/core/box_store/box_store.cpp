/*
 * Opens boxes on demand and keeps them in a shared directory under their normalised names. A box
 * receives a reference to the registry, a copy of the console sink and a weak link to the
 * directory, so it must be gone before the store's members are. closeBox and close destroy boxes,
 * which ends the references handed out earlier by openBox and box.
 */
#include "app/core/box_store/box_store.h"

#include "app/core/box_store/store_error.h"
#include "platform/core/ascii_text.h"
#include "platform/core/console.h"

namespace store {

BoxStore::BoxStore(const std::filesystem::path& folder)
    : console_(platform::printLine) {
    std::error_code error;
    // An absolute path keeps later openings independent of the working directory.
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
    const std::string lower = platform::asciiLower(name);
    // The empty test comes first because front() needs a character. "Notes" and "notes" yield one
    // name.
    bool valid = !lower.empty() && lower.size() <= 200 && lower.front() != '.' &&
                 lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-.") == std::string::npos;
    if (!valid) throw StoreError("Invalid box name \"" + std::string(name) + "\".");
    return lower;
}

Box& BoxStore::openBox(std::string_view name, std::optional<BoxCipher> cipher) {
    auto boxName = normalisedName(name);
    if (Box* open = boxes_->find(boxName)) return *open;
    // The box enters the map after its constructor succeeds, so a failed opening leaves no entry
    // behind.
    auto box = std::make_unique<Box>(boxName, folder_, registry_, std::move(cipher), console_, boxes_);
    return *boxes_->boxes_.emplace(boxName, std::move(box)).first->second;
}

bool BoxStore::isBoxOpen(std::string_view name) const {
    return boxes_->find(normalisedName(name)) != nullptr;
}

Box& BoxStore::box(std::string_view name) const {
    Box* open = boxes_->find(normalisedName(name));
    if (!open) throw StoreError("Box not found. Did you forget to call openBox()?");
    return *open;
}

void BoxStore::closeBox(std::string_view name) {
    auto& boxes = boxes_->boxes_;
    if (auto open = boxes.find(normalisedName(name)); open != boxes.end()) {
        open->second->close();
        boxes.erase(open);
    }
}

void BoxStore::close() {
    for (auto& [name, box] : boxes_->boxes_) box->close();
    boxes_->boxes_.clear();
}

void BoxStore::setConsole(ConsoleSink console) {
    console_ = std::move(console);
}

}  // namespace store
