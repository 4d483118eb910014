/*
 * Value records that describe one codec, one sound device or one video device, as the endpoint and
 * the device managers return them.
 */
#pragma once

// Codecs and sound and video devices of the engine.

#include <cstdint>
#include <string>

namespace telvox_core {

struct CodecInfo {
    static constexpr const char* kName = "CodecInfo";
    std::string codecId;
    // One byte, so 0 to 255, while Endpoint::codecSetPriority takes 32 bits.
    uint8_t priority = 0;
    std::string desc;

    friend bool operator==(const CodecInfo&, const CodecInfo&) = default;
};

struct AudioDevInfo {
    static constexpr const char* kName = "AudioDevInfo";
    std::string name;
    std::string desc;
    uint32_t inputCount = 0;
    uint32_t outputCount = 0;
    std::string driver;
    int32_t id = -1;

    friend bool operator==(const AudioDevInfo&, const AudioDevInfo&) = default;
};

struct VideoDevInfo {
    static constexpr const char* kName = "VideoDevInfo";
    std::string name;
    std::string driver;
    // The same -1 that VidDevManager::lookupDevUtf8 answers by default when it finds nothing.
    int32_t id = -1;

    friend bool operator==(const VideoDevInfo&, const VideoDevInfo&) = default;
};

}  // namespace telvox_core
