/*
 * Opens the local store: the record adapters are registered first, so they are known when the
 * boxes open, then each listed box is opened, "auth_data" with a cipher.
 */
#include "app/storage/app_boxes.h"

#include "app/storage/app_record_adapters.h"
#include "app/storage/store_key_file.h"

#include <openssl/crypto.h>

namespace corvala {

std::unique_ptr<AppBoxes> AppBoxes::open(const AppData& folders) {
    auto store = std::make_unique<store::BoxStore>(folders.appDatabase);
    for (auto& adapter : appRecordAdapters()) store->registerAdapter(std::move(adapter));
    for (std::string_view name : boxNames) {
        if (name == "auth_data") {
            StoreKey key = loadOrCreateStoreKey(folders.appData / keyFileName);
            store::BoxCipher cipher(key);
            // Wipes the local key once the cipher is built; unlike a plain memset, this call is
            // not optimised away.
            OPENSSL_cleanse(key.data(), key.size());
            store->openBox(name, std::move(cipher));
        } else {
            store->openBox(name);
        }
    }
    return std::unique_ptr<AppBoxes>(new AppBoxes(std::move(store)));
}

}  // namespace corvala
