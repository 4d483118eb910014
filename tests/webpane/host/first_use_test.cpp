// The web engine comes into the process with the first browser, not before,
// and draws without OpenGL: the share context it asks for stands in, never
// created. This file's test must run first in the binary (it is the first
// source).

#include <gtest/gtest.h>

#include <QOpenGLContext>

#include "tests/support/process_maps.h"
#include "tests/support/task_outcome.h"
#include "tests/webpane/host/browser_world.h"

namespace {

bool mapsWebEngine() {
    return test_support::mapsOf().find("libQt6WebEngineCore") != std::string::npos;
}

TEST(FirstUse, TheEngineIsLoadedByTheFirstBrowserAndAShutdownBeforeIsAnsweredAtOnce) {
    auto& world = webpane::host::coldWorld();
    ASSERT_FALSE(mapsWebEngine()) << "the binary links the web engine, or a test before this one loaded it";
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);

    EXPECT_EQ(test_support::failureOf(webpane::shutdownCEF(world.host)), nullptr);
    EXPECT_FALSE(world.loader.isLoaded());
    EXPECT_FALSE(mapsWebEngine());

    world.servePage("/first/page", webpane::host::page("First"));
    webpane::host::RecordedBrowser browser;
    browser.open(world.origin() + "/first/page");
    EXPECT_TRUE(world.loader.isLoaded());
    EXPECT_TRUE(mapsWebEngine());
    ASSERT_NE(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_FALSE(QOpenGLContext::globalShareContext()->isValid());
}

}  // namespace
