#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/box_store/box.h"
#include "app/core/box_store/box_cipher.h"
#include "app/core/box_store/box_directory.h"
#include "app/core/box_store/type_registry.h"

namespace store {

// The boxes of one folder and the record adapters they read and write with.
// A box name is lower-cased and names files in the folder, so it may hold
// only letters, digits, "_", "-" and ".", and may not start with ".".
class BoxStore {
public:
    // Creates the folder (with its parents) when it is missing; opens no box.
    explicit BoxStore(const std::filesystem::path& folder);
    BoxStore(const BoxStore&) = delete;
    BoxStore& operator=(const BoxStore&) = delete;
    ~BoxStore();

    const std::filesystem::path& folder() const { return folder_; }

    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter);
    const TypeRegistry& registry() const { return registry_; }

    // The open box of that name, or the box opened now. An encrypted box is
    // opened with its cipher.
    Box& openBox(std::string_view name, std::optional<BoxCipher> cipher = std::nullopt);
    bool isBoxOpen(std::string_view name) const;
    // An open box; a box that is not open is an error.
    Box& box(std::string_view name) const;
    void closeBox(std::string_view name);
    void close();

    // Console lines of boxes opened afterwards go here; standard output by
    // default.
    void setConsole(ConsoleSink console);

private:
    static std::string normalisedName(std::string_view name);

    std::filesystem::path folder_;
    TypeRegistry registry_;
    ConsoleSink console_;
    std::shared_ptr<BoxDirectory> boxes_ = std::make_shared<BoxDirectory>();
};

}  // namespace store
