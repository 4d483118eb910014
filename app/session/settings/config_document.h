#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/error.h"

namespace corvala {

// A path that a SIP configuration document lacks or holds in another form.
class ConfigDocumentError : public platform::Error {
public:
    using platform::Error::Error;
};

// A SIP configuration document: JSON in the persistence form of the engine's
// configuration objects ("EpConfig", "AccountConfig"). A window holds one
// object per document; its users edit it in place and hand the engine copies
// as JSON text. Paths are dotted: "AccountConfig.AccountRegConfig.timeoutSec".
class ConfigDocument {
public:
    // An empty object, as a document is before it is loaded.
    ConfigDocument();
    explicit ConfigDocument(nlohmann::ordered_json json);
    ConfigDocument(ConfigDocument&&) noexcept;
    ConfigDocument& operator=(ConfigDocument&&) noexcept;
    ~ConfigDocument();

    const nlohmann::ordered_json& json() const { return *json_; }
    nlohmann::ordered_json& json() { return *json_; }
    bool isEmpty() const;
    // Takes the loaded content; the object (and so every holder) stays the same.
    void replace(ConfigDocument&& loaded);

    // The value at the path; a missing step is an error naming the path.
    const nlohmann::ordered_json& at(std::string_view path) const;
    nlohmann::ordered_json& at(std::string_view path);
    // The integer at the path; another kind of value is an error.
    std::int64_t intAt(std::string_view path) const;
    // Sets the last step of the path; every object before it must exist.
    void set(std::string_view path, nlohmann::ordered_json value);
    // Fails unless the path leads through objects to an object.
    void requireObject(std::string_view path) const;

    // The document as compact JSON text, the form the engine receives.
    std::string text() const;

private:
    std::unique_ptr<nlohmann::ordered_json> json_;
};

}  // namespace corvala
