/*
 * Presents the camera manager's list as numbered devices. Every query reads the list afresh
 * through ids(), so an index is a position at that moment and may mean another camera once the
 * list has changed. describe() splits an id into driver and name, lookup() goes from those two
 * back to the index, and select() hands liblinphone the whole id.
 */
#include "telvox_core/engine/video_devices.h"

#include <linphone/core.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/mswebcam.h>

namespace telvox_core::engine {

namespace {

VideoDevInfo describe(const std::string& id, int index) {
    // Splits at the first ": " only: "V4L2: Cam: Front" gives the driver "V4L2" and the name "Cam:
    // Front". An id without one becomes the name, with no driver.
    const size_t colon = id.find(": ");
    if (colon == std::string::npos) return {id, "", index};
    return {id.substr(colon + 2), id.substr(0, colon), index};
}

}  // namespace

VideoDevices::VideoDevices(LinphoneCore* core) : core_(core) {}

std::vector<std::string> VideoDevices::ids() const {
    // Read from the camera manager itself: liblinphone's own listing reloads the
    // cameras and leaves its current camera dangling.
    std::vector<std::string> result;
    MSWebCamManager* manager = ms_factory_get_web_cam_manager(linphone_core_get_ms_factory(core_));
    for (const bctbx_list_t* it = ms_web_cam_manager_get_list(manager); it; it = it->next) {
        result.emplace_back(ms_web_cam_get_string_id(static_cast<MSWebCam*>(it->data)));
    }
    return result;
}

std::vector<VideoDevInfo> VideoDevices::list() const {
    std::vector<VideoDevInfo> infos;
    int index = 0;
    for (const std::string& id : ids()) infos.push_back(describe(id, index++));
    return infos;
}

VideoDevInfo VideoDevices::info(int index) const {
    const auto all = ids();
    // The default is the camera liblinphone has set, or else the first in the list. The record
    // keeps the index -1 that was asked for, not the camera's position.
    if (index == kDefaultCapture) {
        const char* current = linphone_core_get_video_device(core_);
        if (current) return describe(current, index);
        if (!all.empty()) return describe(all.front(), index);
    } else if (index >= 0 && static_cast<size_t>(index) < all.size()) {
        return describe(all[static_cast<size_t>(index)], index);
    }
    // Reached for an index out of range, or for the default when there is no camera at all.
    return {"", "error", index};
}

int VideoDevices::lookup(const std::string& driver, const std::string& name) const {
    for (const VideoDevInfo& info : list()) {
        if (info.driver == driver && info.name == name) return info.id;
    }
    return -1;
}

bool VideoDevices::select(int index) {
    const auto all = ids();
    if (index == kDefaultCapture) {
        if (all.empty()) return false;
        // The default here is the first camera in the list, whichever one is currently set.
        index = 0;
    }
    if (index < 0 || static_cast<size_t>(index) >= all.size()) return false;
    return linphone_core_set_video_device(core_, all[static_cast<size_t>(index)].c_str()) == 0;
}

}  // namespace telvox_core::engine
