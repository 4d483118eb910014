#include "scenes.h"

namespace tour {

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> table = {
        {"design-colours", {540, 540}, designColours},
        {"design-text-styles", {540, 440}, designTextStyles},
        {"theme-controls", {425, 760}, themeControls},
        {"icons-sheet", {1540, 1540}, iconsSheet},
        {"components-small", {425, 680}, componentsSmall},
        {"alert-error", {425, 600}, alertError},
        {"alert-info", {425, 600}, alertInfo},
        {"alert-form", {425, 600}, alertForm},
        {"loading-overlay", {425, 600}, loadingOverlay},
        {"messages-display", {425, 260}, messagesDisplay},
        {"browser-view", {480, 320}, browserView},
        // The login screen grows its window by 20 px per field in error and 175 px for the captcha.
        {"login-empty", {360, 625}, loginEmpty},
        {"login-saved", {360, 625}, loginSaved},
        {"login-errors", {360, 665}, loginErrors},
        {"login-captcha", {360, 800}, loginCaptcha},
        {"login-unregistered", {360, 625}, loginUnregistered},
        {"login-auto", {360, 625}, loginAuto},
    };
    return table;
}

}  // namespace tour
