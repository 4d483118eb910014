#pragma once

// What the PBX API's readers and operations fail with. Every REST operation
// fails with an ApiException or a RequestInternalError (see Api); the
// readers' JsonTypeError becomes a RequestInternalError on the way.

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"

namespace nimbo {

// One entry of the PBX's error body: for a field, the kind of error and its
// message; outside the fields, the item and its text (which may be data, such
// as a base64 captcha picture).
struct ErrorData {
    std::string key;
    std::string message;

    friend bool operator==(const ErrorData&, const ErrorData&) = default;
};

// The errors of one form field, in the order the server gave them.
struct FieldErrors {
    std::string key;
    std::vector<ErrorData> errors;

    friend bool operator==(const FieldErrors&, const FieldErrors&) = default;
};

// A REST operation was refused: the PBX or the service bus answered, or the
// token gate held the request back. The API executor passes these through
// unchanged; every other failure becomes RequestInternalError.
class ApiException : public platform::AppException {
protected:
    using platform::AppException::AppException;
};

// The PBX API answered with a status other than 200 and 307, without error
// details that could be read.
class ApiReturnedCodeException : public ApiException {
public:
    explicit ApiReturnedCodeException(int statusCode);

    int statusCode() const { return statusCode_; }

protected:
    ApiReturnedCodeException(int statusCode, std::string description);

private:
    int statusCode_;
};

// An error reply of the PBX API whose body carries an error map:
//   {"errors": {"password": {"invalid": "Wrong password"}, "captcha_image": "data:..."}}
// Object members become field errors, text members other errors.
class ApiReturnedCodeWithDetailsException : public ApiReturnedCodeException {
public:
    // This exception when the body is a JSON object whose "errors" is an
    // object of the shape above, otherwise ApiReturnedCodeException: never a
    // details exception with only part of the entries, nor one read from a
    // body over kMaxBodyBytes or nested deeper than outside JSON may be.
    static std::exception_ptr fromReply(std::string_view body, int statusCode);
    // An error map with a captcha picture is tens of kilobytes.
    static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

    const std::vector<FieldErrors>& fieldErrors() const { return fieldErrors_; }
    const std::vector<ErrorData>& otherErrors() const { return otherErrors_; }

    // The first entry with that key, compared without regard to case.
    std::optional<FieldErrors> getFieldErrors(std::string_view key) const;
    std::optional<ErrorData> getOtherError(std::string_view key) const;

private:
    ApiReturnedCodeWithDetailsException(int statusCode, std::vector<FieldErrors> fieldErrors,
                                        std::vector<ErrorData> otherErrors);

    std::vector<FieldErrors> fieldErrors_;
    std::vector<ErrorData> otherErrors_;
};

// The PBX API answered 307: its endpoint has moved to the host the reply
// named, and the request was not carried out.
class ApiRedirectException : public ApiException {
public:
    ApiRedirectException() : ApiException("ApiRedirectException") {}
};

// The request was not sent because the last access-token renewal failed.
class TokenRequestException : public ApiException {
public:
    TokenRequestException() : ApiException("TokenRequestException") {}
};

// The service-bus sign-in answered with a status other than 200.
class ApiReturnedPellixException : public ApiException {
public:
    explicit ApiReturnedPellixException(int statusCode);

    int statusCode() const { return statusCode_; }

private:
    int statusCode_;
};

// Any other failure of a REST operation: no connection, a time-out, a TLS
// failure, an undecodable or empty reply, a fault inside the app. Not an
// ApiException, so code that catches those does not catch this.
class RequestInternalError : public platform::AppException {
public:
    RequestInternalError() : platform::AppException("RequestInternalError") {}
};

// A reply that a record reader cannot accept. The message names the record, the
// key path ("data[2].abonent") and the expected JSON type; it never holds the
// value that was read, which may be a secret.
class JsonTypeError : public platform::Error {
public:
    JsonTypeError(std::string record, std::string expected, std::string found);

    const std::string& record() const { return record_; }
    const std::string& path() const { return path_; }
    const std::string& expected() const { return expected_; }

    // Moves the error one level out: `key` (with an index for list elements) of `record`.
    void nestUnder(std::string_view record, std::string_view key);

private:
    std::string compose() const;

    std::string record_;
    std::string path_;
    std::string expected_;
    std::string found_;
};

}  // namespace nimbo
