/*
 * Converts the file-transfer records to JSON and back, and into log text. Reading goes through
 * JsonFields, with checks written out where it has no fitting reader. FileTarget nests a
 * PickedFile, so a fault in the file is reported under the target with a key such as "file.size".
 * The relay address and the manager status have only a text form.
 */
#include "app/core/models/file_transfer/file_transfer_records.h"

#include "app/core/models/record_forms.h"
#include "platform/core/hash_combine.h"

namespace corvala {

PickedFile PickedFile::fromJson(const Json& json) {
    const JsonFields fields(json, "PickedFile");
    // A missing key and null both pass; toJson() writes the null, so its own output reads back.
    if (const auto bytes = json.find("bytes"); bytes != json.end() && !bytes->is_null()) {
        throw RecordJsonError("PickedFile", "bytes", "must be null");
    }
    return {.path = fields.optionalText("path"),
            .name = fields.text("name"),
            .size = fields.integer("size"),
            .identifier = fields.optionalText("identifier")};
}

Json PickedFile::toJson() const {
    return {{"name", name}, {"path", nullable(path)}, {"bytes", nullptr}, {"size", size},
            {"identifier", nullable(identifier)}};
}

std::string PickedFile::toString() const {
    return RecordText("PickedFile").field("path", path).field("name", name).field("size", size).str();
}

FileTarget FileTarget::fromJson(const Json& json) {
    const JsonFields fields(json, "FileTarget");
    const std::string type = fields.text("transferType");
    // Looked up by wire spelling, which toJson() also writes: "recieve" is accepted and "receive"
    // refused.
    const auto transferType = fileTransferTypeTable.fromWire(type);
    if (!transferType) throw RecordJsonError("FileTarget", "transferType", "must be one of recieve, send");
    return {.toId = fields.text("toId"),
            .file = fields.record<PickedFile>("file"),
            .transferType = *transferType,
            .md5 = fields.text("md5")};
}

Json FileTarget::toJson() const {
    return {{"toId", toId}, {"file", file.toJson()}, {"transferType", *fileTransferTypeTable.toWire(transferType)},
            {"md5", md5}};
}

std::string FileTarget::toString() const {
    return "FileTarget " + platform::enumText(transferType) + " -> " + toId + " [" + file.toString() + "], md5 " + md5;
}

std::string FileTcpTarget::toString() const { return host + ":" + std::to_string(port); }

FileTransferStatus FileTransferStatus::fromJson(const Json& json) {
    const JsonFields fields(json, "FileTransferStatus");
    // JsonFields has no reader for fractions. is_number() takes 50 as well as 50.5, and both end
    // up as a double.
    const auto percents = json.find("percents");
    if (percents == json.end() || !percents->is_number()) {
        throw RecordJsonError("FileTransferStatus", "percents", "must be a number");
    }
    return {.percents = percents->get<double>(),
            .currentBytes = fields.integer("currentBytes"),
            .fileTransferError = fields.optionalText("fileTransferError"),
            .transferState = fields.enumeration<FileTransferState>("transferState")};
}

// windowController is left out, so a status that had a window reads back without one and compares
// unequal to the original.
Json FileTransferStatus::toJson() const {
    return {{"percents", percents},
            {"currentBytes", currentBytes},
            {"fileTransferError", nullable(fileTransferError)},
            {"transferState", enumJson(transferState)}};
}

std::string FileTransferStatus::toString() const {
    return RecordText("FileTransferStatus")
        .field("percents", Json(percents).dump())
        .field("currentBytes", currentBytes)
        .field("fileTransferError", fileTransferError)
        .field("transferState", transferState)
        .field("windowController", windowController)
        .str();
}

std::string FileTransferManagerStatus::toString() const {
    return RecordText("FileTransferManagerStatus")
        .field("transfers", std::vector<FileTarget>(transfers))
        .field("target", target)
        .str();
}

}  // namespace corvala

// Uses the same three fields as FileTarget's operator==, so equal targets hash alike even when
// their files differ. Hashing a field that operator== ignores would break lookups in hashed
// containers.
std::size_t std::hash<corvala::FileTarget>::operator()(const corvala::FileTarget& target) const noexcept {
    return platform::hashCombine(target.md5, target.toId, static_cast<int>(target.transferType));
}
