#pragma once

#include <string>

#include "platform/error.h"

namespace corvala {

// A JSON form that a record reader refuses. The message names the record and
// the key path ("contact.numbers[2]") and what was wrong, never the value
// read: a session's JSON holds tokens.
class RecordJsonError : public platform::Error {
public:
    RecordJsonError(std::string record, std::string key, std::string problem);

    const std::string& record() const { return record_; }
    const std::string& key() const { return key_; }
    const std::string& problem() const { return problem_; }

private:
    std::string record_;
    std::string key_;
    std::string problem_;
};

}  // namespace corvala
