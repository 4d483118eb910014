#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

namespace corvala {

// The installation's key of the encrypted box "auth_data": 32 random bytes
// kept in a file readable by the user only, outside the store's folder.
using StoreKey = std::array<std::uint8_t, 32>;

// Reads the key file, or makes it when there is none. The file appears
// whole or not at all (written aside, then linked into place), so two
// windows starting at once agree on one key. A key file of the wrong size is
// an error (a store::StoreError, like every failure here): replacing it would
// lock the saved logins away for good.
StoreKey loadOrCreateStoreKey(const std::filesystem::path& file);

}  // namespace corvala
