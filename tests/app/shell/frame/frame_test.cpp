// The frame of the signed-in pages: the page column beside the details
// panel, the focus on pointer entry and the host of right-click menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>
#include <optional>

#include "app/session/window/details_panel.h"
#include "app/shell/frame/corvala_screen.h"
#include "app/shell/frame/details_page.h"
#include "app/shell/frame/routes.h"
#include "app/ui/styles/design.h"
#include "platform/overlays/context_menu_host.h"
#include "platform/router/router.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

// Mounts the routes of a signed-in window at a fixed size and checks what surrounds the page. Each
// test builds its own window, whose constructor puts the panel's state into the scope before the
// router creates the frame. The tests then change that state, navigate or send events, and compare
// widget pointers, sizes and painted pixels. A counter in the web view's maker tells a view that
// was kept from one that was made again.
constexpr QSize narrow{425, 500};
constexpr QSize wide{1225, 500};

// The main window signed in at "/", its panel as the case sets it; the web
// panel's view, when the test registers a maker, is a line edit named "web".
struct SignedInWindow {
    // Panel state and maker are set before the router goes to "/" and is mounted, so the frame is
    // built from them. The maker captures this object, which therefore has to stay where it was
    // constructed.
    SignedInWindow(bool panelHidden, std::optional<DetailsView> details, bool withWebview, QSize size) {
        screen.scope().set(isDetailsPanelHidden, panelHidden);
        screen.scope().set(detailsProvider, details);
        if (withWebview) {
            screen.scope().set(webviewDetailsFactoryProvider,
                               std::make_shared<DetailsViewFactory>([this](platform::state::Scope&, QWidget* parent) {
                                   // Counts the calls of the maker, so a test can tell that none
                                   // or one took place.
                                   ++webviewsMade;
                                   auto* view = new QLineEdit(parent);
                                   view->setObjectName("web");
                                   return view;
                               }));
        }
        router = new platform::router::Router(getRoutes(screen.scope()));
        router->go("/");
        screen.mount(router, size);
    }

    // The mounted widgets run from the outermost to the innermost: the frame comes first and the
    // current page last.
    CorvalaScreen& frame() const { return *qobject_cast<CorvalaScreen*>(router->mounted().front()); }
    QWidget& page() const { return *router->mounted().back(); }
    // Null stands for a panel that is not visible, even if it still holds a view.
    QWidget* detailsView() const {
        return frame().detailsPage()->isVisible() ? frame().detailsPage()->currentView() : nullptr;
    }
    // Reads the painted pixel at the right edge, halfway down, because the border is a matter of
    // painting: in a column 409 wide that is x = 408.
    QColor columnEdge() const {
        QWidget& column = *frame().pageColumn();
        return column.grab().toImage().pixelColor(column.width() - 1, column.height() / 2);
    }

    // The home page at "/" reaches the window's instance.
    test_support::BareMainInstance instance;
    // Declared after the instance, so it is destroyed first and the pages go while their instance
    // still exists.
    test_support::ScreenFixture screen;
    int webviewsMade = 0;
    platform::router::Router* router = nullptr;
};

TEST(Frame, TheColumnAndThePanelFollowThePanelState) {
    enum class Shown { nothing, emptyBox, webview };
    struct Case {
        const char* name;
        bool hidden;
        std::optional<DetailsView> details;
        bool withWebview;
        QSize size;
        int columnWidth;
        bool border;
        Shown shown;
    };
    // With the panel shown, the column takes 409 of the 1225 pixels and leaves 816 to its right.
    // The first row asks for a web view and has a maker, yet expects nothing, so hiding outweighs
    // both.
    const Case cases[] = {
        {"hidden: the column fills the window", true, DetailsView::webview, true, narrow, 425, false, Shown::nothing},
        {"shown with nothing", false, std::nullopt, true, wide, 409, true, Shown::emptyBox},
        {"shown empty", false, DetailsView::empty, true, wide, 409, true, Shown::emptyBox},
        {"shown web panel without its maker", false, DetailsView::webview, false, wide, 409, true, Shown::emptyBox},
        {"shown web panel", false, DetailsView::webview, true, wide, 409, true, Shown::webview},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SignedInWindow window(c.hidden, c.details, c.withWebview, c.size);
        const QColor line = styles::DesignStorage::colors().lightGrey();
        EXPECT_EQ(window.frame().pageColumn()->width(), c.columnWidth);
        // Compared as a truth value, so one line checks both that the border is there and that it
        // is absent.
        EXPECT_EQ(window.columnEdge() == line, c.border);
        QWidget* view = window.detailsView();
        switch (c.shown) {
            case Shown::nothing: EXPECT_EQ(view, nullptr); break;
            case Shown::emptyBox:
                ASSERT_NE(view, nullptr);
                // An empty box is a view without children. The maker must not have run for it,
                // which matters in the rows that register one but do not ask for the web view.
                EXPECT_TRUE(view->children().isEmpty());
                EXPECT_EQ(window.webviewsMade, 0);
                break;
            case Shown::webview:
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->objectName(), "web");
                break;
        }
    }
}

TEST(Frame, TheWebPanelViewIsMadeOnceAndOutlivesSettingsPagesAndHiding) {
    SignedInWindow window(false, DetailsView::webview, true, wide);
    QWidget* const view = window.detailsView();
    CorvalaScreen* const frame = &window.frame();
    // One move goes by path and the next by route name; the frame and the view have to survive
    // both.
    window.router->go("/settings");
    window.router->goNamed("settings-common");
    EXPECT_EQ(&window.frame(), frame);
    EXPECT_EQ(window.detailsView(), view);

    // Hides the panel and shows it again at once. The same pointer afterwards means the view was
    // kept, and the counter confirms that no second one was made.
    window.screen.scope().set(isDetailsPanelHidden, true);
    window.screen.scope().set(isDetailsPanelHidden, false);
    EXPECT_EQ(window.detailsView(), view);
    EXPECT_EQ(window.webviewsMade, 1);
}

TEST(Frame, ThePointerEnteringTheColumnTakesTheFocusBackFromThePanel) {
    SignedInWindow window(false, DetailsView::webview, true, wide);
    QWidget* const column = window.page().parentWidget();
    // The event is sent straight to the column, so the test does not depend on a real pointer.
    // Delivery is synchronous, which allows the event to live on the stack and the focus to be
    // checked right after.
    const auto enter = [column] {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(column, &event);
    };

    window.detailsView()->setFocus();
    enter();
    // The page passes the focus to its own first field.
    QWidget* const focused = QApplication::focusWidget();
    // Either the page or a widget inside it may hold the focus; no focus at all fails, since a
    // null widget has no ancestor.
    EXPECT_TRUE(focused == &window.page() || window.page().isAncestorOf(focused))
        << "nothing in the column had the focus yet";

    auto* field = new QLineEdit(&window.page());
    // A child added to a parent that is already visible stays hidden until shown, and a hidden
    // widget cannot take the focus.
    field->show();
    field->setFocus();
    window.detailsView()->setFocus();
    // Proves that the focus has really left the field; otherwise the last check could pass without
    // the pointer doing anything.
    ASSERT_EQ(QApplication::focusWidget(), window.detailsView());
    enter();
    EXPECT_EQ(QApplication::focusWidget(), field) << "back to the column's last focused widget";
}

TEST(Frame, TheMenuHostKeepsOneMenuOpenAndClosesItOnRequest) {
    SignedInWindow window(true, std::nullopt, false, narrow);
    auto* host = platform::overlays::ContextMenuHost::of(&window.page());
    ASSERT_NE(host, nullptr);
    const auto menu = [] {
        auto* made = new QMenu;
        made->addAction("Copy");
        return made;
    };
    // A QPointer turns null when its menu is destroyed, so the checks below can look at a menu the
    // host may already have deleted.
    QPointer<QMenu> first = menu();
    host->popup(first, window.page().mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && first->isVisible(); }, 5000));
    QPointer<QMenu> second = menu();
    host->popup(second, window.page().mapToGlobal(QPoint(20, 20)));
    // Hidden or already destroyed both count as closed, because this check does not wait for the
    // deletion.
    EXPECT_TRUE(!first || !first->isVisible()) << "one open menu at a time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return second && second->isVisible(); }, 5000));

    host->closeOpen();
    EXPECT_TRUE(!second || !second->isVisible());
    // Closing shows at once, but the deletion may come later from the event loop, so this one is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000)) << "a closed menu is destroyed";
}

}  // namespace
}  // namespace corvala
