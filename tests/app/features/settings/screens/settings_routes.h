#pragma once

// The main window's routes as the settings tests drive them: where the router
// is, the settings frame on top, and a click on a side-menu entry.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <string>

#include "app/features/settings/screens/settings_screen.h"
#include "platform/router/router.h"
#include "tests/support/event_loop.h"

namespace corvala {

inline bool arrivesAt(const platform::router::Router& router, const std::string& path) {
    return test_support::waitUntil([&] { return router.location() == path; });
}

inline settings_pages::SettingsScreen& settingsFrame(const platform::router::Router& router) {
    return *qobject_cast<settings_pages::SettingsScreen*>(router.mounted().back());
}

inline void clickSideMenuEntry(const platform::router::Router& router, const QString& label) {
    for (auto* text : settingsFrame(router).sideMenu()->findChildren<QLabel*>()) {
        if (text->text() == label) {
            QTest::mouseClick(text->parentWidget(), Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << label.toStdString();
}

}  // namespace corvala
