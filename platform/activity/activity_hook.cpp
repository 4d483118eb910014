#include "platform/activity/activity_hook.h"

#include <QGuiApplication>

#include "platform/activity/xinput_activity_hook.h"

namespace platform::activity {

std::unique_ptr<ActivityHook> platformActivityHook() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    return std::make_unique<XInputActivityHook>();
}

}  // namespace platform::activity
