#pragma once

#include <cstdint>
#include <string>

namespace telvox::engine {

struct CodecInfo {
    std::string codecId;  // pjsua's form: "PCMA/8000/1"
    uint8_t priority = 0;
    std::string desc;
    friend bool operator==(const CodecInfo&, const CodecInfo&) = default;
};

struct AudioDevInfo {
    std::string name;
    std::string desc;
    uint32_t inputCount = 0;
    uint32_t outputCount = 0;
    std::string driver;  // "error" marks a failed query
    int32_t id = -1;
    friend bool operator==(const AudioDevInfo&, const AudioDevInfo&) = default;
};

struct VideoDevInfo {
    std::string name;
    std::string driver;  // "error" marks a failed query
    int32_t id = -1;
    friend bool operator==(const VideoDevInfo&, const VideoDevInfo&) = default;
};

}  // namespace telvox::engine
