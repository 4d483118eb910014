#pragma once

#include "app/storage/saved_auth_data.h"
#include "app/store/type_adapter.h"

namespace corvala {

// SavedAuthData in the field-count form, type number 3. Entries written
// before fields 3 to 5 existed read as never used, not last used, no proxy.
class SavedAuthDataAdapter : public store::RecordAdapter<SavedAuthData> {
public:
    static constexpr int typeNumber = 3;
    int typeId() const override { return typeNumber; }

protected:
    std::shared_ptr<SavedAuthData> readRecord(store::BinaryReader& reader) const override;
    void writeRecord(store::BinaryWriter& writer, const SavedAuthData& entry) const override;
};

}  // namespace corvala
