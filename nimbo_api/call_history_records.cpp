/*
 * Converts the call history, page by page, and a downloaded recording from and to JSON, with a
 * text form and a hash for each record. The records nest: a result set holds calls, and a call
 * holds direction items, the other party and possibly a recording. Parsing the outer record
 * therefore parses the inner ones through the reader, and toJson writes them back by the same
 * path. A field added to a record must go into its fromJson, toJson and hashCode together.
 */
#include "nimbo_api/call_history_records.h"

#include "nimbo_api/field_reader.h"

namespace nimbo {

Abonent Abonent::fromJson(const Json& json) {
    const FieldReader r(json, "Abonent");
    // isPin is read as an integer, not as a flag, and is written back as the same number. The two
    // contact numbers may be absent, while the texts are plain strings.
    return Abonent{
        .caller = r.text("caller"),
        .callerNumber = r.text("callerNumber"),
        .callerPosition = r.text("callerPosition"),
        .contactId = r.number("contactId"),
        .contactType = r.number("contactType"),
        .isPin = r.integer("isPin"),
    };
}

Json Abonent::toJson() const {
    return Json::object({
        {"caller", caller},
        {"callerNumber", callerNumber},
        {"callerPosition", callerPosition},
        {"contactId", nullable(contactId)},
        {"contactType", nullable(contactType)},
        {"isPin", isPin},
    });
}

std::string Abonent::toString() const { return textForm(toJson()); }

// The fields are those that the defaulted equality compares, so equal entries hash alike; a field
// left out here would merely cause more collisions.
std::size_t Abonent::hashCode() const {
    return recordHash<Abonent>(caller, callerNumber, callerPosition, contactId, contactType, isPin);
}

CallHistory_Direction_Item CallHistory_Direction_Item::fromJson(const Json& json) {
    const FieldReader r(json, "CallHistory$Direction$Item");
    return CallHistory_Direction_Item{.image = r.text("image"), .title = r.text("title")};
}

Json CallHistory_Direction_Item::toJson() const { return Json::object({{"image", image}, {"title", title}}); }

std::string CallHistory_Direction_Item::toString() const { return textForm(toJson()); }

std::size_t CallHistory_Direction_Item::hashCode() const {
    return recordHash<CallHistory_Direction_Item>(image, title);
}

CallHistory_Record CallHistory_Record::fromJson(const Json& json) {
    const FieldReader r(json, "CallHistory$Record");
    // Both fields may be absent, so a recording object can exist without an id. That differs from
    // a call whose record is none, and a caller that wants to play the recording has to test both
    // levels.
    return CallHistory_Record{.id = r.optionalText("id"), .duration = r.number("duration")};
}

Json CallHistory_Record::toJson() const {
    return Json::object({{"id", nullable(id)}, {"duration", nullable(duration)}});
}

std::string CallHistory_Record::toString() const { return textForm(toJson()); }

std::size_t CallHistory_Record::hashCode() const { return recordHash<CallHistory_Record>(id, duration); }

CallHistory CallHistory::fromJson(const Json& json) {
    const FieldReader r(json, "CallHistory");
    // The other party is read as a required record because the field is a plain Abonent with no
    // absent state; record is an optional and may be missing.
    return CallHistory{
        .id = r.text("id"),
        .direction = r.records<CallHistory_Direction_Item>("direction"),
        .dateTime = r.text("dateTime"),
        .abonent = r.requiredRecord<Abonent>("abonent"),
        .duration = r.text("duration"),
        .isFMC = r.flag("isFMC"),
        .isRead = r.integer("isRead"),
        .record = r.record<CallHistory_Record>("record"),
    };
}

Json CallHistory::toJson() const {
    // The nested values take three paths: an array for the direction items, a direct toJson for
    // the party that is always there, and nullableRecord for the recording that may be none.
    return Json::object({
        {"id", id},
        {"direction", recordArray(direction)},
        {"dateTime", dateTime},
        {"abonent", abonent.toJson()},
        {"duration", duration},
        {"isFMC", isFMC},
        {"isRead", isRead},
        {"record", nullableRecord(record)},
    });
}

std::string CallHistory::toString() const { return textForm(toJson()); }

std::size_t CallHistory::hashCode() const {
    // The nested records go into the hash too, in line with the equality, which also compares them
    // in depth.
    return recordHash<CallHistory>(id, direction, dateTime, abonent, duration, isFMC, isRead, record);
}

CallHistoryResultSet CallHistoryResultSet::fromJson(const Json& json) {
    const FieldReader r(json, "CallHistoryResultSet");
    // totalCount is read as required and has no absent state, unlike the optional numbers above.
    // Nothing here compares it with the number of entries in data.
    return CallHistoryResultSet{
        .totalCount = r.requiredNumber("totalCount"),
        .data = r.records<CallHistory>("data"),
    };
}

Json CallHistoryResultSet::toJson() const {
    return Json::object({{"totalCount", totalCount}, {"data", recordArray(data)}});
}

std::string CallHistoryResultSet::toString() const { return textForm(toJson()); }

std::size_t CallHistoryResultSet::hashCode() const { return recordHash<CallHistoryResultSet>(totalCount, data); }

FileData FileData::fromJson(const Json& json) {
    const FieldReader r(json, "FileData");
    // The content stays the text that came in the reply; it is not decoded here.
    return FileData{.data = r.text("data"), .mimeType = r.text("mimeType"), .filename = r.text("filename")};
}

Json FileData::toJson() const {
    // This copies the whole content into the JSON value, so toJson, and toString with it, cost
    // memory in proportion to the recording.
    return Json::object({{"data", data}, {"mimeType", mimeType}, {"filename", filename}});
}

std::string FileData::toString() const { return textForm(toJson()); }

std::size_t FileData::hashCode() const { return recordHash<FileData>(data, mimeType, filename); }

}  // namespace nimbo
