// libFuzzer target over what arrives in a MESSAGE and what carries it to a
// chat window. The first input byte picks how the rest is used:
//   0: a file-transfer body; one that reads must write and read back the same;
//   1: a chat message as a chat window sends it (text that is JSON: the
//      reader leaves other text to the JSON parser's own error);
//   2: a chat text, made valid UTF-8 as received; the message that holds it
//      must travel to a chat window and back unchanged.
#include <QString>
#include <cstdlib>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/file_transfer/file_transfer_message.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void fileTransfer(std::string_view body) {
    const auto message = corvala::readFileTransferMessage(body);
    const auto again = corvala::readFileTransferMessage(corvala::writeFileTransferMessage(message));
    if (again.type != message.type || again.name != message.name || again.size != message.size ||
        again.hash != message.hash) {
        std::abort();
    }
}

void chatText(std::string_view bytes) {
    corvala::ChatViewMessage message{.author = {.id = "7"}, .id = "m1"};
    message.text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
    if (corvala::ChatViewMessage::fromJsonText(message.toJsonText()) != message) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto input = fuzz::text(data + 1, size - 1);
    fuzz::readOrRefuse([&] {
        switch (data[0] % 3) {
            case 0: fileTransfer(input); break;
            case 1:
                if (fuzz::json(input, 64 * 1024)) corvala::ChatMessage::fromJsonText(input);
                break;
            default: chatText(input);
        }
    });
    return 0;
}
