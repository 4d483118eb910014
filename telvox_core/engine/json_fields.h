#pragma once

#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/json.h"

// Reading pjsua2's persistent configuration documents: a missing key keeps the
// default, a key of the wrong type is an error that names its path.
namespace telvox_core::engine::json_fields {

using platform::Json;

struct ConfigError : platform::Error {
    using platform::Error::Error;
};

// The object under `key`, or null when the key is absent.
const Json* child(const Json& object, const char* key, const std::string& path);

void read(const Json& object, const char* key, const std::string& path, std::string& out);
void read(const Json& object, const char* key, const std::string& path, bool& out);
void read(const Json& object, const char* key, const std::string& path, int& out);
void read(const Json& object, const char* key, const std::string& path, unsigned& out);
void read(const Json& object, const char* key, const std::string& path, std::vector<std::string>& out);

// The root object of a document whose top-level container is `root`.
const Json& document(const Json& json, const char* root);

}  // namespace telvox_core::engine::json_fields
