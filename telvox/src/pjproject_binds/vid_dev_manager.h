#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "telvox/src/native_base.h"
#include "telvox/src/pjproject_binds/video_dev_info.h"

namespace telvox {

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
