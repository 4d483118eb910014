#pragma once

// The XML body of an "application/file-transfer" SIP MESSAGE:
// <message><type/><name/><size/><hash/><offset/></message>, where the hash is
// the transfer's token followed by the writer's role digit ("1" when it sends
// the file, "0" when it receives it).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/error.h"

namespace corvala {

inline constexpr std::size_t maxFileTransferMessageBytes = 64 * 1024;

struct FileTransferMessage {
    std::string type{};
    std::string name{};
    std::int64_t size = 0;
    std::string hash{};

    std::string token() const { return hash.substr(0, hash.size() - 1); }
    char roleDigit() const { return hash.back(); }
};

// A body this side does not take; what() says why, without the body.
class FileTransferMessageError : public platform::Error {
public:
    using platform::Error::Error;
};

// Compact, without declaration; the offset is always 0.
std::string writeFileTransferMessage(const FileTransferMessage& message);

// Throws FileTransferMessageError for a body over 64 KiB, one with a DTD,
// XML that is not well formed, a missing or empty type, name, size or hash,
// and a size that is not a decimal integer from 0 to 2^63-1.
FileTransferMessage readFileTransferMessage(std::string_view body);

}  // namespace corvala
