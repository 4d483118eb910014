#pragma once

// The engine's audio and video device managers as the fake SIP core plays
// them: the lists are the test's to change at any time; the information of an
// index and the look-up by driver and name are answered from them, with
// "error" for an index that is not there, as the real core does. Capture and
// playback choices are taken unless the test scripts another answer.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_telvox_core/fake_core.h"

namespace corvala {

struct FakeDeviceManagers {
    std::vector<telvox_core::AudioDevInfo> audio;
    std::vector<telvox_core::VideoDevInfo> video;
    // What the indexes -1 and -2 of the audio manager and -1 of the video manager read as.
    telvox_core::AudioDevInfo defaultCapture{"Headset", "", 2, 2, "ALSA", -1};
    telvox_core::AudioDevInfo defaultPlayback{"Headset", "", 2, 2, "ALSA", -2};
    telvox_core::VideoDevInfo defaultCamera{"USB Camera", "V4L2", -1};

    // Installs the answers; they read this object for as long as it lives.
    static std::shared_ptr<FakeDeviceManagers> install() {
        namespace fake = telvox_core::fake;
        auto managers = std::make_shared<FakeDeviceManagers>();
        std::weak_ptr<FakeDeviceManagers> weak = managers;
        const auto symbol = [](const std::string& member) { return "telvox_pjproject_binds_" + member; };
        fake::answerAlways(symbol("Endpoint_vidDevManager_get"),
                           fake::object(fake::newObject(telvox_core::ObjectClass::VidDevManager)));
        fake::answerAlways(symbol("AudDevManager_setAsCapture__Int"), int64_t{1});
        fake::answerAlways(symbol("AudDevManager_setAsPlayback__Int"), int64_t{1});
        fake::answerWith(symbol("AudDevManager_enumDev2Utf8"), [weak](const fake::Call&) {
            return fake::list(weak.lock()->audio);
        });
        fake::answerWith(symbol("VidDevManager_enumDev2Utf8"), [weak](const fake::Call&) {
            return fake::list(weak.lock()->video);
        });
        fake::answerWith(symbol("AudDevManager_getDevInfoUtf8__Int"), [weak](const fake::Call& call) {
            const auto self = weak.lock();
            const int index = indexOf(call);
            if (index == -1) return fake::record(self->defaultCapture);
            if (index == -2) return fake::record(self->defaultPlayback);
            return fake::record(find(self->audio, index, telvox_core::AudioDevInfo{"", "", 0, 0, "error", index}));
        });
        fake::answerWith(symbol("VidDevManager_getDevInfoUtf8__Int"), [weak](const fake::Call& call) {
            const auto self = weak.lock();
            const int index = indexOf(call);
            if (index == -1) return fake::record(self->defaultCamera);
            return fake::record(find(self->video, index, telvox_core::VideoDevInfo{"", "error", index}));
        });
        fake::answerWith(symbol("AudDevManager_lookupDevUtf8__String_String"),
                         [weak](const fake::Call& call) { return lookUp(weak.lock()->audio, call); });
        fake::answerWith(symbol("VidDevManager_lookupDevUtf8__String_String"),
                         [weak](const fake::Call& call) { return lookUp(weak.lock()->video, call); });
        return managers;
    }

private:
    static int indexOf(const telvox_core::fake::Call& call) {
        return static_cast<int>(std::get<int64_t>(call.arguments.back()));
    }

    template <typename Info>
    static Info find(const std::vector<Info>& list, int index, Info missing) {
        const auto it = std::ranges::find(list, index, &Info::id);
        return it == list.end() ? missing : *it;
    }

    // Arguments: manager, context, driver, name.
    template <typename Info>
    static telvox_core::fake::Answer lookUp(const std::vector<Info>& list, const telvox_core::fake::Call& call) {
        const auto& driver = std::get<std::string>(call.arguments[2]);
        const auto& name = std::get<std::string>(call.arguments[3]);
        const auto it = std::ranges::find_if(list, [&](const Info& d) { return d.driver == driver && d.name == name; });
        return int64_t{it == list.end() ? -1 : it->id};
    }
};

}  // namespace corvala
