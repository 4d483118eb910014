#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/enum_table.h"
#include "platform/core/shared_deque.h"

// The records of file transfer: one transfer's identity and file, the relay's
// address, the progress of one transfer and the registry of all of them.

namespace corvala {

// This side's role. "recieve" is the wire and stored spelling.
enum class FileTransferType { recieve, send };

inline constexpr auto fileTransferTypeTable = [] {
    using enum FileTransferType;
    return platform::makeEnumTable<FileTransferType, std::string_view>("FileTransferType", {
        {recieve, "recieve", "recieve"},
        {send, "send", "send"},
    });
}();

constexpr const auto& enumTableOf(FileTransferType) { return fileTransferTypeTable; }

enum class FileTransferState { transferred, transferring, connectingToProxy, approving, declined, error };

inline constexpr auto fileTransferStateTable = [] {
    using enum FileTransferState;
    return platform::makeEnumTable<FileTransferState, std::string_view>("FileTransferState", {
        {transferred, "transferred", "transferred"},
        {transferring, "transferring", "transferring"},
        {connectingToProxy, "connectingToProxy", "connectingToProxy"},
        {approving, "approving", "approving"},
        {declined, "declined", "declined"},
        {error, "error", "error"},
    });
}();

constexpr const auto& enumTableOf(FileTransferState) { return fileTransferStateTable; }

// The file as a file picker describes it; `bytes` is never filled here, so it
// is only ever written as null.
struct PickedFile {
    std::optional<std::string> path{};
    std::string name{};
    std::int64_t size = 0;
    std::optional<std::string> identifier{};

    static PickedFile fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;

    friend bool operator==(const PickedFile&, const PickedFile&) = default;
};

// One transfer. Two targets name the same transfer when token, peer and role
// agree; the file takes no part.
struct FileTarget {
    std::string toId{};
    PickedFile file{};
    FileTransferType transferType = FileTransferType::recieve;
    std::string md5{};

    static FileTarget fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;

    friend bool operator==(const FileTarget& a, const FileTarget& b) {
        return a.md5 == b.md5 && a.toId == b.toId && a.transferType == b.transferType;
    }
};

struct FileTcpTarget {
    std::string host{};
    int port = 0;

    std::string toString() const;
    friend bool operator==(const FileTcpTarget&, const FileTcpTarget&) = default;
};

struct FileTransferStatus {
    double percents = 0;
    std::int64_t currentBytes = 0;
    std::optional<std::string> fileTransferError{};
    FileTransferState transferState = FileTransferState::approving;
    // The transfer's own window (its id); never written to JSON.
    std::optional<int> windowController{};

    static FileTransferStatus fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const FileTransferStatus&, const FileTransferStatus&) = default;
};

}  // namespace corvala

template <>
struct std::hash<corvala::FileTarget> {
    std::size_t operator()(const corvala::FileTarget& target) const noexcept;
};

namespace corvala {

// Transfers are only ever added, each once, in the order they became known;
// adding one does not copy the others.
struct FileTransferManagerStatus {
    platform::SharedDeque<FileTarget> transfers{};
    std::optional<FileTcpTarget> target{};

    std::string toString() const;
    friend bool operator==(const FileTransferManagerStatus&, const FileTransferManagerStatus&) = default;
};

}  // namespace corvala
