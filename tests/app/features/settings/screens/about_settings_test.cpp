// The About page names this build and opens the application-data folder.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "app/features/settings/screens/about_settings.h"
#include "app/session/instance/package_info.h"
#include "tests/app/features/settings/screens/recording_ports.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

// Each language gets its own main instance, launcher and screen, so a folder opened in the first
// round cannot satisfy the second.
TEST(AboutPage, ShowsTheVersionAndTheGplNoticeAndOpensTheApplicationDataFolder) {
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        test_support::MainInstance main;
        auto launcher = std::make_shared<RecordingUrlLauncher>();
        test_support::ScreenFixture screen(test_support::SignedIn::user, lang,
                                   {settings_pages::urlLauncherProvider.overrideWithValue(
                                       std::shared_ptr<settings_pages::UrlLauncher>(launcher))});
        auto* page = new settings_pages::AboutSettings(screen.scope());
        screen.mount(page, {425, 500});
        const QString version = QString::fromStdString(PackageInfo::ofThisBuild().version);
        // The full wording is checked in English only; in both languages the text has to end with
        // the version.
        if (std::string(lang) == "en") {
            EXPECT_EQ(page->version().text(), "Orvanta Nimbo, version " + version);
        }
        EXPECT_TRUE(page->version().text().endsWith(version));
        EXPECT_TRUE(page->notice().text().contains("GPLv2")) << page->notice().text().toStdString();
        // The check above would also accept "LGPLv2", because that contains "GPLv2". This line
        // rules it out.
        EXPECT_FALSE(page->notice().text().contains("LGPL"));
        page->openFolderButton().click();
        // The expected address is built from the instance's own data folder and turned into a file
        // URL, as the launcher receives it. Comparing whole lists also proves that one click opens
        // exactly one address.
        const QString appData = QString::fromStdString(main.instance->appStorage().appData.string());
        EXPECT_EQ(launcher->opened, QStringList{QUrl::fromLocalFile(appData).toString()});
    }
}

}  // namespace
}  // namespace corvala
