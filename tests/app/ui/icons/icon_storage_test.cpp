/*
 * Checks that the icon sets refuse to be read before setDesign() and that images afterwards report
 * the expected path and render. The second test calls setDesign() in this process, so the first
 * hands its reads to the fresh-process helper and does not depend on test order. Rendering is
 * judged by scanning a 16 px high pixmap for a pixel that is not fully transparent.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <functional>

#include "app/ui/icons/icon_storage.h"
#include "tests/support/fresh_process.h"

namespace icons {
namespace {

TEST(IconStorage, EachSetIsAProgrammingErrorBeforeSetDesign) {
    const std::function<void()> reads[] = {
        [] { IconStorage::appLogos(); }, [] { IconStorage::x8(); },  [] { IconStorage::x16(); },
        [] { IconStorage::x24(); },      [] { IconStorage::x32(); }, [] { IconStorage::vardim(); },
    };
    for (const auto& read : reads) test_support::expectLogicErrorInFreshProcess(read);
}

// A null pixmap converts to a 0 by 0 image, so the loops do not run and the result is false.
bool drawsSomething(const SvgGenImage& image) {
    const QImage drawn = image.pixmap({.height = 16}).toImage();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixelColor(x, y).alpha() > 0) return true;
        }
    }
    return false;
}

TEST(IconStorage, ImagesAreNamedByBrandSetAndFileAndLoadFromTheResources) {
    IconStorage::setDesign();
    struct Case {
        SvgGenImage image;
        const char* path;
    };
    const Case cases[] = {
        {IconStorage::x16().main_menu_user(), "assets/ovt/x16x16/main_menu_user.svg"},
        {SvgGenImage("assets/ovt/tray/icon.svg"), "assets/ovt/tray/icon.svg"},
        {SvgGenImage("assets/extra/check.svg"), "assets/extra/check.svg"},
    };
    for (const auto& [image, path] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(image.path(), QString(path));
        EXPECT_TRUE(QFile::exists(image.resourcePath()));
        EXPECT_TRUE(drawsSomething(image));
    }
    // Accessors differ from file names where C++ allows no such identifier: n0() gives 0.svg,
    // delete_() gives delete.svg.
    EXPECT_EQ(IconStorage::vardim().call().path(), "assets/ovt/variable/call.svg");
    EXPECT_EQ(IconStorage::vardim().n0().path(), "assets/ovt/variable/0.svg");
    EXPECT_EQ(IconStorage::x8().tickDown().path(), "assets/ovt/x8x8/tickDown.svg");
    EXPECT_EQ(IconStorage::x16().delete_().path(), "assets/ovt/x16x16/delete.svg");
}

}  // namespace
}  // namespace icons
