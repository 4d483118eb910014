/*
 * Implements the strict field readers and the error they raise. The typed readers fetch a value
 * through required() or find(), check its JSON type and end in fail() on a mismatch. The error
 * keeps record, key and problem apart from the message, so that an enclosing reader can build a
 * new error with a longer key path.
 */
#include "app/core/models/record_forms.h"

#include <utility>

namespace corvala {

namespace {

std::string compose(const std::string& record, const std::string& key, const std::string& problem) {
    // An empty key means the record itself is at fault, as in "FileTarget: must be a JSON object".
    if (key.empty()) return record + ": " + problem;
    return record + ": \"" + key + "\" " + problem;
}

}  // namespace

// The base is built before the members, so compose() reads the strings before they are moved from.
RecordJsonError::RecordJsonError(std::string record, std::string key, std::string problem)
    : platform::Error(compose(record, key, problem)),
      record_(std::move(record)),
      key_(std::move(key)),
      problem_(std::move(problem)) {}

// Keeps a reference to json and a view of record, so both must outlive the reader.
JsonFields::JsonFields(const Json& json, std::string_view record) : json_(json), record_(record) {
    if (!json.is_object()) throw RecordJsonError(std::string(record), {}, "must be a JSON object");
}

const Json* JsonFields::find(std::string_view key) const {
    const auto it = json_.find(key);
    if (it == json_.end() || it->is_null()) return nullptr;
    return &*it;
}

const Json& JsonFields::required(std::string_view key) const {
    const auto it = json_.find(key);
    if (it == json_.end()) fail(key, "is missing");
    if (it->is_null()) fail(key, "must not be null");
    // fail() does not return, so the iterator is dereferenced only when it points at a value.
    return *it;
}

std::string JsonFields::text(std::string_view key) const {
    const Json& value = required(key);
    if (!value.is_string()) fail(key, "must be a text");
    return value.get<std::string>();
}

std::optional<std::string> JsonFields::optionalText(std::string_view key) const {
    const Json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) fail(key, "must be a text");
    return value->get<std::string>();
}

bool JsonFields::flag(std::string_view key) const {
    const Json& value = required(key);
    if (!value.is_boolean()) fail(key, "must be a bool");
    return value.get<bool>();
}

bool JsonFields::flagOr(std::string_view key, bool fallback) const {
    const Json* value = find(key);
    // Null takes the fallback just as a missing key does, but a present 0 or "false" fails.
    if (!value) return fallback;
    if (!value->is_boolean()) fail(key, "must be a bool");
    return value->get<bool>();
}

void JsonFields::fail(std::string_view key, std::string problem) const {
    throw RecordJsonError(std::string(record_), std::string(key), std::move(problem));
}

}  // namespace corvala
