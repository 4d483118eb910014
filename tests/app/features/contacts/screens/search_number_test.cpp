/*
 * Drives the search field through its clear action, keys and drops and compares its text with
 * searchQueryProvider. The fixture sets the query to "ann" before a field exists, since the field
 * takes its text from the query only when it is made; from then on changes run from the field to
 * the query.
 */
#include "app/features/contacts/screens/search_number.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QTest>

#include "app/features/contacts/state/search_query.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

class SearchNumberTest : public ::testing::Test {
protected:
    SearchNumberTest() { screen.scope().set(searchQueryProvider, "ann"); }

    SearchNumber& mountField() {
        field = new SearchNumber(screen.scope());
        screen.mount(field, QSize(360, 40));
        return *field;
    }
    std::string query() { return screen.scope().read(searchQueryProvider); }
    void drop(const QString& text) {
        // sendEvent returns after the event was handled, so local drag data lives long enough for
        // both events.
        QMimeData dragged;
        dragged.setText(text);
        QDragEnterEvent enter(QPoint(40, 10), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        // Checked between the two events, because the drop ends the hovering.
        EXPECT_TRUE(field->isDropHovering());
        QDropEvent dropped(QPointF(40, 10), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &dropped);
    }

    test_support::ScreenFixture screen;
    SearchNumber* field = nullptr;
};

TEST_F(SearchNumberTest, StartsFromTheQueryAndTheCrossEmptiesFieldAndQuery) {
    mountField();
    EXPECT_EQ(field->text(), "ann");
    EXPECT_TRUE(field->clearAction().isVisible());
    EXPECT_EQ(field->placeholderText(), "Number search");

    field->clearAction().trigger();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(query(), "");
    EXPECT_FALSE(field->clearAction().isVisible());
}

TEST_F(SearchNumberTest, TypingAndDroppingWriteTheQueryAtOnceUnfiltered) {
    mountField();
    field->setFocus();
    // Typed text joins the starting one: "ann" and " <b>&" give "ann <b>&", with the space and the
    // markup signs kept.
    QTest::keyClicks(field, " <b>&");
    EXPECT_EQ(query(), "ann <b>&");

    // The dropped text replaces the whole field and is not joined to it.
    drop(QStringLiteral("+7 (999) 123"));
    EXPECT_FALSE(field->isDropHovering());
    EXPECT_EQ(field->text(), "+7 (999) 123");
    EXPECT_EQ(query(), "+7 (999) 123");
}

TEST_F(SearchNumberTest, LaterChangesOfTheQueryElsewhereLeaveTheFieldAlone) {
    mountField();
    screen.scope().set(searchQueryProvider, "bob");
    EXPECT_EQ(field->text(), "ann");
    auto* second = new SearchNumber(screen.scope(), field->window());
    EXPECT_EQ(second->text(), "bob") << "a field made later starts from the query";
}

}  // namespace
}  // namespace corvala
