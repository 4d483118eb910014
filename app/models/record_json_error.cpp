/*
 * Builds the message of a refused JSON record from the record name, the key path and the problem.
 */
#include "app/models/record_json_error.h"

#include <utility>

namespace corvala {
namespace {

std::string compose(const std::string& record, const std::string& key, const std::string& problem) {
    if (key.empty()) return record + ": " + problem;
    return record + ": \"" + key + "\" " + problem;
}

}  // namespace

// The base is built before the members, so compose reads the strings before they are moved away.
RecordJsonError::RecordJsonError(std::string record, std::string key, std::string problem)
    : platform::Error(compose(record, key, problem)),
      record_(std::move(record)),
      key_(std::move(key)),
      problem_(std::move(problem)) {}

}  // namespace corvala
