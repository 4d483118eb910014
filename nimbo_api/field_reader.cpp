/*
 * Looks up fields of one JSON object and converts them, or throws a JsonTypeError that names the
 * record, the key and the kind of value found. The typed getters go through find, which treats
 * null as absent, then check the kind before converting. raw still tells null from absent, which
 * the required getters use for their error text.
 */
#include "nimbo_api/field_reader.h"

namespace nimbo {

namespace {

// What was found, by kind only: values may be secrets and stay out of errors.
std::string describe(const Json* value) {
    if (!value) {
        return "no value";
    }
    switch (value->type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
        return "an integer";
    case Json::value_t::number_unsigned:
        // nlohmann::json stores parsed non-negative integers as unsigned, so an ordinary 5 comes
        // here too. When isInteger turns one down, its size is at fault and not its kind.
        return isInteger(*value) ? "an integer" : "an integer out of range";
    case Json::value_t::number_float:
        return "a number with a fraction or exponent";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

// value returns a reference, so the null it falls back on must outlive the call; a local Json
// would dangle.
const Json& nullJson() {
    static const Json null;
    return null;
}

}  // namespace

// Keeps a reference to the JSON and a view of the name, owning neither, so both must outlive the
// reader. The error thrown here has no path yet; when the record is nested, the outer reader adds
// one.
FieldReader::FieldReader(const Json& json, std::string_view record) : json_(json), record_(record) {
    if (!json.is_object()) {
        throw JsonTypeError(std::string(record), "an object", describe(&json));
    }
}

const Json* FieldReader::raw(std::string_view key) const {
    const auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
}

const Json* FieldReader::find(std::string_view key) const {
    const Json* found = raw(key);
    return found && !found->is_null() ? found : nullptr;
}

// The key enters the path through nestUnder. For record "Call" and key "id" the text may be: Call:
// expected an integer at "id", found a string.
void FieldReader::fail(std::string_view key, std::string_view expected, const Json* found) const {
    JsonTypeError error(std::string(record_), std::string(expected), describe(found));
    error.nestUnder(record_, key);
    throw error;
}

std::string FieldReader::elementKey(std::string_view key, std::size_t index) {
    return std::string(key) + "[" + std::to_string(index) + "]";
}

std::string FieldReader::text(std::string_view key) const {
    return optionalText(key).value_or(std::string());
}

std::optional<std::string> FieldReader::optionalText(std::string_view key) const {
    const Json* found = find(key);
    if (!found) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        fail(key, "a string", found);
    }
    return found->get<std::string>();
}

std::int64_t FieldReader::integer(std::string_view key) const {
    const Json* found = find(key);
    if (!found) {
        return 0;
    }
    // The check comes before get, which would otherwise convert 3.7 to 3 without an error.
    if (!isInteger(*found)) {
        fail(key, "an integer", found);
    }
    return found->get<std::int64_t>();
}

bool FieldReader::flag(std::string_view key) const {
    const Json* found = find(key);
    if (!found) {
        return false;
    }
    if (!found->is_boolean()) {
        fail(key, "a boolean", found);
    }
    return found->get<bool>();
}

std::optional<double> FieldReader::number(std::string_view key) const {
    const Json* found = find(key);
    if (!found) {
        return std::nullopt;
    }
    // Integers pass as well, so 3 is returned as 3.0.
    if (!found->is_number()) {
        fail(key, "a number", found);
    }
    return found->get<double>();
}

double FieldReader::requiredNumber(std::string_view key) const {
    const Json* found = find(key);
    if (!found || !found->is_number()) {
        // find gives nullptr for null and absent alike; raw lets the error say "null" or "no
        // value".
        fail(key, "a number", found ? found : raw(key));
    }
    return found->get<double>();
}

Json FieldReader::requiredValue(std::string_view key) const {
    const Json* found = find(key);
    if (!found) {
        fail(key, "a value", raw(key));
    }
    return *found;
}

Json FieldReader::anyValue(std::string_view key) const {
    const Json* found = find(key);
    return found ? *found : Json();
}

const Json& FieldReader::value(std::string_view key) const {
    const Json* found = find(key);
    return found ? *found : nullJson();
}

std::vector<std::string> FieldReader::texts(std::string_view key) const {
    std::vector<std::string> out;
    const Json* found = find(key);
    if (!found) {
        return out;
    }
    if (!found->is_array()) {
        fail(key, "an array", found);
    }
    out.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        const Json& element = (*found)[i];
        if (!element.is_string()) {
            // One bad element fails the whole list. For key "tags" and index 2 the path reads
            // "tags[2]".
            fail(elementKey(key, i), "a string", &element);
        }
        out.push_back(element.get<std::string>());
    }
    return out;
}

}  // namespace nimbo
