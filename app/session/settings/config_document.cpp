/*
 * Holds one JSON tree and reaches into it by dotted paths. Reads and writes go through the same
 * walk from the root, which throws ConfigDocumentError at a missing step or at a non-object on the
 * way and creates nothing. A write first checks that the parent is an object and then assigns the
 * last key, which may be new.
 */
#include "app/session/settings/config_document.h"

#include "platform/core/json.h"

namespace corvala {
namespace {

using platform::Json;

// Splits "a.b.c" into its parent "a.b" and its last step "c".
std::pair<std::string_view, std::string_view> splitLast(std::string_view path) {
    const auto dot = path.rfind('.');
    // A path without a dot gets an empty parent, which walk resolves to the root, so set("a", v)
    // writes a top-level key.
    if (dot == std::string_view::npos) return {std::string_view{}, path};
    return {path.substr(0, dot), path.substr(dot + 1)};
}

// J is Json or const Json, so both forms of at share this one walk.
template <typename J>
J& walk(J& root, std::string_view path) {
    J* node = &root;
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto dot = rest.find('.');
        const std::string step(rest.substr(0, dot));
        if (!node->is_object()) {
            throw ConfigDocumentError("the SIP configuration has no object on the way to " + std::string(path));
        }
        const auto found = node->find(step);
        if (found == node->end()) throw ConfigDocumentError("the SIP configuration lacks " + std::string(path));
        node = &*found;
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    // The value reached last is not checked for its kind, so a path may end at a number, a text or
    // a list.
    return *node;
}

}  // namespace

ConfigDocument::ConfigDocument() : json_(std::make_unique<Json>(Json::object())) {}
ConfigDocument::ConfigDocument(Json json) : json_(std::make_unique<Json>(std::move(json))) {}
ConfigDocument::ConfigDocument(ConfigDocument&&) noexcept = default;
ConfigDocument& ConfigDocument::operator=(ConfigDocument&&) noexcept = default;
ConfigDocument::~ConfigDocument() = default;

bool ConfigDocument::isEmpty() const { return json_->empty(); }

// Assigns into the existing Json instead of swapping the pointer, so references from json() stay
// valid, while references to values inside the old tree do not.
void ConfigDocument::replace(ConfigDocument&& loaded) { *json_ = std::move(*loaded.json_); }

const Json& ConfigDocument::at(std::string_view path) const { return walk(*json_, path); }

Json& ConfigDocument::at(std::string_view path) { return walk(*json_, path); }

std::int64_t ConfigDocument::intAt(std::string_view path) const {
    const Json& value = at(path);
    if (!value.is_number_integer()) {
        throw ConfigDocumentError("the SIP configuration holds " + std::string(value.type_name()) + " at " +
                                  std::string(path) + ", not an integer");
    }
    return value.get<std::int64_t>();
}

void ConfigDocument::set(std::string_view path, Json value) {
    const auto [parent, last] = splitLast(path);
    // Without this check, operator[] would silently turn a null parent into an object.
    requireObject(parent);
    at(parent)[std::string(last)] = std::move(value);
}

void ConfigDocument::requireObject(std::string_view path) const {
    if (!at(path).is_object()) {
        throw ConfigDocumentError("the SIP configuration holds no object at " + std::string(path));
    }
}

std::string ConfigDocument::text() const { return json_->dump(); }

}  // namespace corvala
