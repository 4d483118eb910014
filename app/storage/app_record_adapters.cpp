#include "app/storage/app_record_adapters.h"

#include "app/storage/app_codec_adapter.h"
#include "app/storage/saved_auth_data_adapter.h"

namespace corvala {

std::vector<std::shared_ptr<const store::TypeAdapter>> appRecordAdapters() {
    return {
        std::make_shared<AppCodecAdapter>(),       // 1
        std::make_shared<SavedAuthDataAdapter>(),  // 3
        // The chat records' adapters join here, in this order, when the
        // messaging records exist: ChatStateAdapter (4), SipMessageAdapter (5),
        // MessageTypeAdapter (6), UnreadChatAdapter (7). Until then the boxes
        // "chats" and "chat-messages" hold no records of theirs.
    };
}

}  // namespace corvala
