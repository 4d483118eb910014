#pragma once

#include "app/storage/app_codec.h"
#include "app/store/type_adapter.h"

namespace corvala {

// AppCodec in the field-count form, type number 1; every field is required.
class AppCodecAdapter : public store::RecordAdapter<AppCodec> {
public:
    static constexpr int typeNumber = 1;
    int typeId() const override { return typeNumber; }

protected:
    std::shared_ptr<AppCodec> readRecord(store::BinaryReader& reader) const override;
    void writeRecord(store::BinaryWriter& writer, const AppCodec& codec) const override;
};

}  // namespace corvala
