// The browser view around a real page: the copy and paste menu and the
// focus that follows the mouse.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QIcon>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "tests/support/event_loop.h"
#include "tests/webpane/host/browser_world.h"
#include "webpane/webview/cef_webview.h"
#include "webpane/webview/cef_webview_core.h"
#include "webpane/webview/common_context_menu.h"

using webpane::host::options;
using webpane::host::page;
using webpane::host::RecordedBrowser;
using webpane::host::world;

namespace {

// A page with selectable words and an input that posts what it holds; it
// also says when the mouse first moves over it.
const std::string editablePage =
    page("Editable",
         "document.addEventListener('mousemove', function first() {"
         "  document.removeEventListener('mousemove', first);"
         "  postToCorvala('{\"mouse\":true}');"
         "});",
         "<input id=\"field\" style=\"position: absolute; left: 10px; top: 10px; width: 200px\">"
         "<p id=\"words\" style=\"position: absolute; left: 10px; top: 60px; margin: 0\">Selected words</p>"
         "<script>document.getElementById('field').addEventListener('input', function (event) {"
         "  postToCorvala(JSON.stringify({value: event.target.value}));"
         "});</script>");

QIcon pictureOf(Qt::GlobalColor colour) {
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

constexpr QPoint onTheField{20, 20};
constexpr QPoint onTheWords{20, 68};

class BrowserViewTest : public testing::Test {
protected:
    BrowserViewTest() {
        world().servePage("/view/page", editablePage);
        browser.open(world().origin() + "/view/page", options("", {world().origin()}));
        auto* layout = new QVBoxLayout(&window);
        view = new webpane::CefWebview(browser.controller, world().loader,
                                       {.copy = pictureOf(Qt::blue), .paste = pictureOf(Qt::green)});
        layout->addWidget(view);
        layout->addWidget(appField);
        window.resize(480, 320);
        window.show();
        EXPECT_TRUE(test_support::waitUntil([&] { return window.isActiveWindow(); }));
    }

    QWidget& page() const { return *view->core().page()->focusProxy(); }

    // The page takes input once it has shown its first frame: the mouse
    // moves over it until the page says so.
    void waitUntilThePageTakesInput() {
        QTimer nudge;
        QObject::connect(&nudge, &QTimer::timeout, [&] { QTest::mouseMove(&page(), onTheWords); });
        nudge.start(20);
        ASSERT_TRUE(browser.waitFor(R"(webMessage {"mouse":true})"));
    }

    // Selects the words and waits until the browser knows (it learns of a
    // page's selection a little later); the clipboard is empty then.
    void selectTheWords() {
        browser.run("getSelection().selectAllChildren(document.getElementById('words'))");
        QTimer ask;
        QObject::connect(&ask, &QTimer::timeout, [&] { test_support::awaitTask(browser.controller.getTextSelectionReport()); });
        ask.start(20);
        ASSERT_TRUE(browser.waitFor("textSelection Selected words"));
        QApplication::clipboard()->clear();
    }

    // Right-clicks the page and waits for the menu.
    webpane::CommonContextMenu* rightClick(QPoint where) {
        QTest::mouseClick(&page(), Qt::RightButton, {}, where);
        webpane::CommonContextMenu* menu = nullptr;
        test_support::waitUntil([&] {
            menu = qobject_cast<webpane::CommonContextMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        });
        return menu;
    }

    // Clicks an item, which also closes the menu.
    static void choose(QMenu& menu, int item) {
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions().at(item)).center());
        EXPECT_TRUE(test_support::waitUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
    }

    RecordedBrowser browser;
    QWidget window;
    webpane::CefWebview* view = nullptr;
    // One of the app's own controls beside the page.
    QLineEdit* appField = new QLineEdit;
};

TEST_F(BrowserViewTest, TheMenuCopiesThePagesSelectionAndPastesIntoTheFocusedInput) {
    waitUntilThePageTakesInput();
    selectTheWords();
    webpane::CommonContextMenu* menu = rightClick(onTheWords);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Копировать"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Вставить"));
    EXPECT_FALSE(menu->actions()[0]->icon().isNull());
    EXPECT_FALSE(menu->actions()[1]->icon().isNull());

    choose(*menu, 0);
    EXPECT_TRUE(test_support::waitUntil([] { return QApplication::clipboard()->text() == "Selected words"; }));

    browser.run("document.getElementById('field').focus()");
    menu = rightClick(onTheField);
    ASSERT_NE(menu, nullptr);
    choose(*menu, 1);
    EXPECT_TRUE(browser.waitFor(R"(webMessage {"value":"Selected words"})"));
}

TEST_F(BrowserViewTest, TheMouseEnteringTheViewFocusesThePageAndLeavingItGivesTheFocusUp) {
    const auto mouse = [this](QEvent&& event) { QCoreApplication::sendEvent(view, &event); };
    const QPointF inside(60, 60);
    mouse(QEvent(QEvent::Leave));
    appField->setFocus();
    ASSERT_TRUE(test_support::waitUntil([&] { return appField->hasFocus(); }));
    ASSERT_FALSE(view->isCurrent());

    mouse(QEnterEvent(inside, inside, view->mapToGlobal(inside)));
    EXPECT_TRUE(test_support::waitUntil([&] { return page().hasFocus(); }));
    EXPECT_TRUE(view->isCurrent());

    mouse(QEvent(QEvent::Leave));
    EXPECT_TRUE(test_support::waitUntil([&] { return !page().hasFocus(); }));
    EXPECT_FALSE(view->isCurrent());
}

}  // namespace
