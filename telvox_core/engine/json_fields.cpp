/*
 * Reads typed values out of a parsed JSON document into fields that already hold their defaults. A
 * caller gets the root object from document, steps into nested objects with child and calls read
 * for its keys, the overload following from the type of the target. A wrong type throws
 * ConfigError and leaves that target as it was, though fields read earlier keep their new values.
 */
#include "telvox_core/engine/json_fields.h"

namespace telvox_core::engine::json_fields {

namespace {

// With path "EpConfig" and key "x" the text starts "EpConfig.x: expected".
[[noreturn]] void wrongType(const std::string& path, const char* key, const char* expected) {
    throw ConfigError(path + "." + key + ": expected " + expected);
}

// The result points into the object, so the document must outlive it. A key holding JSON null
// counts as present and then fails the type checks.
const Json* value(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

const Json* child(const Json& object, const char* key, const std::string& path) {
    const Json* v = value(object, key);
    if (v && !v->is_object()) wrongType(path, key, "an object");
    return v;
}

void read(const Json& object, const char* key, const std::string& path, std::string& out) {
    const Json* v = value(object, key);
    if (!v) return;
    if (!v->is_string()) wrongType(path, key, "a string");
    out = v->get<std::string>();
}

void read(const Json& object, const char* key, const std::string& path, bool& out) {
    const Json* v = value(object, key);
    if (!v) return;
    if (!v->is_boolean()) wrongType(path, key, "true or false");
    out = v->get<bool>();
}

void read(const Json& object, const char* key, const std::string& path, int& out) {
    const Json* v = value(object, key);
    if (!v) return;
    // A number written as 4.0 is parsed as a float, so it is refused here.
    if (!v->is_number_integer()) wrongType(path, key, "an integer");
    out = v->get<int>();
}

void read(const Json& object, const char* key, const std::string& path, unsigned& out) {
    const Json* v = value(object, key);
    if (!v) return;
    if (!v->is_number_integer() || v->get<long long>() < 0) wrongType(path, key, "a non-negative integer");
    out = v->get<unsigned>();
}

void read(const Json& object, const char* key, const std::string& path, std::vector<std::string>& out) {
    const Json* v = value(object, key);
    if (!v) return;
    if (!v->is_array()) wrongType(path, key, "a list of strings");
    // Collected aside so that a bad item late in the list leaves the target untouched; a valid
    // list replaces the default instead of adding to it.
    std::vector<std::string> items;
    for (const auto& item : *v) {
        if (!item.is_string()) wrongType(path, key, "a list of strings");
        items.push_back(item.get<std::string>());
    }
    out = std::move(items);
}

const Json& document(const Json& json, const char* root) {
    if (!json.is_object()) throw ConfigError(std::string("expected a JSON object with the key ") + root);
    auto it = json.find(root);
    if (it == json.end() || !it->is_object()) throw ConfigError(std::string("missing the object ") + root);
    return *it;
}

}  // namespace telvox_core::engine::json_fields
