#pragma once

// Each setting of the table (settings_table.h) as a handle: its value in the
// window's Settings, read afresh whenever its key is written or removed. A
// page follows a setting with state::watch alone:
//
//   state::watch(this, scope, [this](state::Ref& ref) {
//       plc_->setChecked(ref.watch(settingProvider(setting::plc)));
//   });
//
// A write of an equal value notifies nobody; a stored value of the wrong kind
// is the handle's error (watch rethrows it) until the key is written again.
// Only the main window has Settings (settingsProvider).

#include <memory>

#include "app/core/box_store/box_event.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/settings_table.h"
#include "platform/state/declare.h"

namespace corvala {

namespace detail {

template <typename T>
using SettingFamily = platform::state::Family<platform::state::DerivedHandle<T, Setting<T>>>;

template <typename T>
T readSetting(platform::state::Ref& ref, const Setting<T>& setting);

template <typename T>
inline const SettingFamily<T> settingFamily = platform::state::derivedFamily<Setting<T>>(
    [](platform::state::Ref& ref, const Setting<T>& setting) { return readSetting(ref, setting); },
    {.autoDispose = true, .name = "settingProvider"});

template <typename T>
T readSetting(platform::state::Ref& ref, const Setting<T>& setting) {
    const std::shared_ptr<Settings> settings = ref.watch(settingsProvider);
    auto writes = std::make_shared<store::Subscription>(
        settings->getListenable({setting.key}, [&ref, setting] { ref.invalidate(settingFamily<T>(setting)); }));
    ref.onDispose([writes] { writes->cancel(); });
    return settings->get(setting);
}

}  // namespace detail

template <typename T>
platform::state::DerivedHandle<T, Setting<T>> settingProvider(const Setting<T>& setting) {
    return detail::settingFamily<T>(setting);
}

}  // namespace corvala
