#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "telvox/src/native_base.h"
#include "telvox/src/pjproject_binds/audio_dev_info.h"

namespace telvox {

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

}  // namespace telvox
