#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/box_store/stored_record.h"
#include "app/core/box_store/type_adapter.h"

// The records the main window stores, their adapters, and what the codec
// list needs of the SIP engine.

namespace corvala {

// One codec as the SIP engine lists it.
struct EngineCodec {
    std::string codecId;
    std::string desc;

    friend bool operator==(const EngineCodec&, const EngineCodec&) = default;
};

// What the codec list needs of the SIP engine; the SIP controller implements
// it over the engine's endpoint.
class CodecPort {
public:
    virtual ~CodecPort() = default;

    // The engine's codecs in its own order.
    virtual std::vector<EngineCodec> codecEnum() = 0;
    // 0 switches the codec off. Stored priorities go through unchanged, so -1
    // (a codec the defaults do not know) arrives as -1; the engine's unsigned
    // parameter turns it into a value above 255, which the core reads as
    // "enabled, lowest priority".
    virtual void codecSetPriority(std::string_view codecId, std::int64_t priority) = 0;
};

// One codec of the SIP engine as the user arranged it; stored in the box
// "codecs" and saved again under its key after a change.
class AppCodec : public store::StoredRecord {
public:
    AppCodec(std::string codecId, std::string desc, std::int64_t priority, std::int64_t newPosition);

    std::string codecId;
    std::string desc;
    // 0: disabled; otherwise the priority given to the engine.
    std::int64_t priority;
    // Position in the user's list, 0 first.
    std::int64_t newPosition;

    // Sets the priority, saves the record and gives the engine the priority.
    // With a new position (a move in the user's list) the position is stored
    // too and a switched-off codec stays off whatever priority is given.
    void changePrio(std::int64_t newPriority, CodecPort& engine, std::optional<std::int64_t> position = std::nullopt);

    std::string toString() const;
    friend bool operator==(const AppCodec& a, const AppCodec& b);
};

// One saved sign-in entry of the box "auth_data" (an encrypted box).
class SavedAuthData : public store::StoredRecord {
public:
    SavedAuthData(std::string domain, std::string password, std::optional<std::string> proxy, std::string username,
                  bool lastUsed = false, std::int64_t used = 0);

    std::string username;
    std::string domain;
    // The password when the user asked to be remembered, otherwise "".
    std::string password;
    // How many times the entry was used to sign in.
    std::int64_t used;
    bool lastUsed;
    std::optional<std::string> proxy;

    // The log form; a password shows only whether there is one.
    std::string toString() const;
    friend bool operator==(const SavedAuthData& a, const SavedAuthData& b);
};

// AppCodec in the field-count form, type number 1; every field is required.
class AppCodecAdapter : public store::RecordAdapter<AppCodec> {
public:
    static constexpr int typeNumber = 1;
    int typeId() const override { return typeNumber; }

protected:
    std::shared_ptr<AppCodec> readRecord(store::BinaryReader& reader) const override;
    void writeRecord(store::BinaryWriter& writer, const AppCodec& codec) const override;
};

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

// The record adapters of every stored record type, in the order the main
// window registers them.
std::vector<std::shared_ptr<const store::TypeAdapter>> appRecordAdapters();

}  // namespace corvala
