#pragma once

#include <string>
#include <vector>

#include "telvox_core/engine/records.h"

struct _LinphoneCore;

namespace telvox_core::engine {

// pjsua's video device manager over liblinphone's camera list, whose ids read
// "<driver>: <name>". Index -1 names the default camera. Engine thread only.
class VideoDevices {
public:
    static constexpr int kDefaultCapture = -1;

    explicit VideoDevices(_LinphoneCore* core);

    std::vector<VideoDevInfo> list() const;
    VideoDevInfo info(int index) const;
    int lookup(const std::string& driver, const std::string& name) const;
    // Makes the camera at `index` the one new calls use; false when there is none.
    bool select(int index);

private:
    std::vector<std::string> ids() const;

    _LinphoneCore* core_;
};

}  // namespace telvox_core::engine
