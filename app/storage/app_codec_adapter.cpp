/*
 * Converts a codec record to and from its stored fields. The numbers 0 to 3 tie reader and writer
 * together: a number must keep its meaning in both, or records already stored load with their
 * values swapped.
 */
#include "app/storage/app_codec_adapter.h"

#include "app/store/record_fields.h"

namespace corvala {

std::shared_ptr<AppCodec> AppCodecAdapter::readRecord(store::BinaryReader& reader) const {
    auto fields = store::RecordFields::read(reader, "AppCodec");
    return std::make_shared<AppCodec>(fields.required(0).asText(), fields.required(1).asText(),
                                      fields.required(2).asInt(), fields.required(3).asInt());
}

void AppCodecAdapter::writeRecord(store::BinaryWriter& writer, const AppCodec& codec) const {
    store::RecordFields::write(writer,
                               {{0, codec.codecId}, {1, codec.desc}, {2, codec.priority}, {3, codec.newPosition}});
}

}  // namespace corvala
