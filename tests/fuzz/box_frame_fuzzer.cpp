// libFuzzer target over the frame reader. The first input byte picks how the
// rest is used:
//   even: as a whole box file, checksums and all (mostly tests framing);
//   odd:  as the key and value bytes of one frame that gets a valid length
//         and checksum, so the value decoders see every input. A value that
//         decodes must encode again, and its encoding must be stable.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "app/core/box_store/binary_reader.h"
#include "app/core/box_store/binary_writer.h"
#include "app/core/box_store/frame.h"
#include "app/core/box_store/store_error.h"
#include "app/core/box_store/type_registry.h"
#include "tests/app/core/box_store/frame_bytes.h"
#include "tests/app/core/box_store/test_records.h"

namespace {

const store::TypeRegistry& registry() {
    static const store::TypeRegistry registry = [] {
        store::TypeRegistry adapters;
        adapters.registerAdapter(std::make_shared<store::NoteAdapter>());
        adapters.registerAdapter(std::make_shared<store::DirectionAdapter>());
        return adapters;
    }();
    return registry;
}

std::vector<std::uint8_t> encode(const store::Value& value) {
    store::BinaryWriter writer(registry());
    writer.writeValue(value);
    return writer.bytes();
}

void readAllFrames(std::span<const std::uint8_t> file) {
    store::FrameReader reader(file, registry(), nullptr);
    while (auto frame = reader.next()) {
        if (frame->offset + frame->length > file.size()) std::abort();
        if (!frame->value) continue;
        auto once = encode(*frame->value);
        store::BinaryReader again(once, registry());
        if (encode(again.readValue()) != once) std::abort();
    }
    if (reader.offset() > file.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::span<const std::uint8_t> input(data + 1, size - 1);
    try {
        if (data[0] % 2 == 0) {
            readAllFrames(input);
        } else {
            readAllFrames(store::frame(store::Bytes(input.begin(), input.end())));
        }
    } catch (const store::StoreError&) {
        // Undecodable content is refused with a message: the wanted outcome.
    }
    return 0;
}
