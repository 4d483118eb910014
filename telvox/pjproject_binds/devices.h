#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "telvox/native_objects.h"
#include "telvox_core/abi.h"

// The engine's sound and video devices: their managers, and the records that
// describe a device (each ...FromFfi reads all fields and leaves the handle
// with its holder).

namespace telvox {

// A sound device; `driver` "error" marks a failed query.
struct AudioDevInfo {
    std::string name;
    std::string desc;
    uint32_t inputCount = 0;
    uint32_t outputCount = 0;
    std::string driver;
    int32_t id = 0;

    friend bool operator==(const AudioDevInfo&, const AudioDevInfo&) = default;
};

AudioDevInfo pjprojectBindsAudiodevinfoFromFfi(telvox_handle info);

// A list of them, in the core's order; the list handle stays with its holder.
std::vector<AudioDevInfo> telvoxCorelistofPjprojectBindsAudiodevinfoFromFfi(telvox_handle list);

// A video device; `driver` "error" marks a failed query.
struct VideoDevInfo {
    std::string name;
    std::string driver;
    int32_t id = 0;

    friend bool operator==(const VideoDevInfo&, const VideoDevInfo&) = default;
};

VideoDevInfo pjprojectBindsVideodevinfoFromFfi(telvox_handle info);

// A list of them, in the core's order; the list handle stays with its holder.
std::vector<VideoDevInfo> telvoxCorelistofPjprojectBindsVideodevinfoFromFfi(telvox_handle list);

// The engine's sound devices. Failures show only in results: false from a
// selection, -1 from a look-up, the driver "error" in a device's information.
// The index -1 is the default capture device, -2 the default playback device.
class AudDevManager final : public NativeBase {
public:
    TELVOX_NATIVE_CLASS_SYMBOLS(AudDevManager);
    explicit AudDevManager(telvox_handle handle);

    void setPlc(bool enable, bool keep);
    void setCng(bool enable, bool keep);
    bool setAsCapture(int32_t index);
    bool setAsPlayback(int32_t index);
    int32_t lookupDevUtf8(std::string_view driver, std::string_view name);
    AudioDevInfo getDevInfoUtf8(int32_t index);
    std::vector<AudioDevInfo> enumDev2Utf8();
};

// The engine's video devices; failures show only in results, as for
// AudDevManager. The index -1 is the default capture device.
class VidDevManager final : public NativeBase {
public:
    TELVOX_NATIVE_CLASS_SYMBOLS(VidDevManager);
    explicit VidDevManager(telvox_handle handle);

    int32_t lookupDevUtf8(std::string_view driver, std::string_view name);
    VideoDevInfo getDevInfoUtf8(int32_t index);
    std::vector<VideoDevInfo> enumDev2Utf8();
};

}  // namespace telvox
