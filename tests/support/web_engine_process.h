#pragma once

// What a test or benchmark process sets up before the web engine starts in
// it; make one before the application object (a static object does). The
// engine renders without a GPU on the offscreen platform. Its pages are
// never on a screen here, and after a few idle seconds Chromium would treat
// them as a background tab and run their tasks late, later than a test that
// closes a browser right after telling its page something (the page's answer
// then never comes); so pages are never backgrounded. Chromium
// cannot sandbox its processes when run as root, so there (and only in
// tests, scripts and benchmarks) the sandbox is off. The user's folders
// point into a temporary one, so Chromium's certificate database and caches
// stay out of the real home and go with the process.

#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace test_support {

class WebEngineProcess {
public:
    static constexpr const char* chromiumFlags =
        "--disable-gpu --disable-renderer-backgrounding --disable-background-timer-throttling "
        "--disable-backgrounding-occluded-windows";

    WebEngineProcess() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags);
        if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", home_.filePath(QStringLiteral(".cache")).toUtf8());
    }

private:
    QTemporaryDir home_;
};

}  // namespace test_support
