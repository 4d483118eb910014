#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace nimbo {

// A reply that a record reader cannot accept. The message names the record, the
// key path ("data[2].abonent") and the expected JSON type; it never holds the
// value that was read, which may be a secret.
class JsonTypeError : public std::exception {
public:
    JsonTypeError(std::string record, std::string expected, std::string found);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& record() const { return record_; }
    const std::string& path() const { return path_; }
    const std::string& expected() const { return expected_; }

    // Moves the error one level out: `key` (with an index for list elements) of `record`.
    void nestUnder(std::string_view record, std::string_view key);

private:
    void compose();

    std::string record_;
    std::string path_;
    std::string expected_;
    std::string found_;
    std::string message_;
};

}  // namespace nimbo
