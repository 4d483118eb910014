#include "app/features/contacts/screens/virtual_rows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/screen_fixture.h"

using namespace test_support;

namespace corvala {
namespace {

// A label that asks for less height than its minimum, as a row whose
// layout is shorter than the height it insists on.
class ShortHintLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return {QLabel::sizeHint().width(), 20}; }
};

// 1,000 rows of labels, every tenth a "header" of a kind of its own, taller
// by its minimum height alone; a label shows its row's key (first its
// number). Reuse takes only labels of a row's kind.
class VirtualRowsReuse : public ::testing::Test {
protected:
    static int kindOf(std::uint64_t key) { return key % 10 == 0 ? 1 : 0; }
    static QString textOf(std::uint64_t key) {
        return QStringLiteral("%1 %2").arg(kindOf(key) ? "header" : "row").arg(key);
    }
    int kindOfRow(std::size_t index) const { return kindOf(rows->row(index).key); }
    QString textOfRow(std::size_t index) const { return textOf(rows->row(index).key); }

    VirtualRowsReuse() {
        rows = new VirtualRows(
            [this](std::size_t index) {
                ++made;
                auto* label = new ShortHintLabel(textOfRow(index));
                if (kindOfRow(index)) {
                    label->setMinimumHeight(40);
                } else {
                    label->setFixedHeight(20);
                }
                label->setProperty("kind", kindOfRow(index));
                return label;
            },
            [this](QWidget* widget, std::size_t index) {
                EXPECT_EQ(widget->property("kind").toInt(), kindOfRow(index)) << "offered a widget of another kind";
                if (refuse) return false;
                if (onlyItsOwnRow && static_cast<QLabel*>(widget)->text() != textOfRow(index)) return false;
                static_cast<QLabel*>(widget)->setText(textOfRow(index));
                return true;
            });
        window = mountInWindow(rows, {300, 200});
        rows->setRows(allRows, false);
    }

    // Every row in sight shows its own number, each row just below the one
    // above, and nothing else is shown.
    void expectEachRowShowsItself() {
        int visible = 0;
        for (auto* label : rows->viewport()->findChildren<QLabel*>()) visible += label->isVisible() ? 1 : 0;
        const auto shown = rows->shownRows();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(visible, static_cast<int>(shown.size()));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto& [index, widget] = shown[i];
            EXPECT_EQ(static_cast<QLabel*>(widget)->text(), textOfRow(index));
            EXPECT_TRUE(widget->isVisible());
            if (i > 0) {
                EXPECT_EQ(widget->y(), shown[i - 1].second->geometry().bottom() + 1) << "row " << index;
            }
        }
    }

    static void allRows(std::vector<VirtualRows::Row>& all) {
        for (std::size_t i = 0; i < 1000; ++i) all.push_back({i, kindOf(i)});
    }

    VirtualRows* rows = nullptr;
    std::unique_ptr<QWidget> window;
    int made = 0;
    bool refuse = false;
    bool onlyItsOwnRow = false;  // as a widget that shows one record only
};

TEST_F(VirtualRowsReuse, ScrollingShowsEveryRowInAFewWidgetsThatEachShowTheirRow) {
    const int firstScreen = made;
    ASSERT_GT(firstScreen, 5);
    QScrollBar& bar = *rows->verticalScrollBar();
    for (int step : {7, 200, 13, 1000, -50, -5000, 100000}) {
        SCOPED_TRACE(step);
        bar.setValue(bar.value() + step);
        expectEachRowShowsItself();
    }
    EXPECT_LE(made, 3 * firstScreen) << "widgets left the view and were made again";

    refuse = true;
    const int before = made;
    bar.setValue(0);
    expectEachRowShowsItself();
    EXPECT_GT(made, before) << "a refused widget gives way to a new one";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(rows->viewport()->findChildren<QLabel*>().size(), static_cast<qsizetype>(3 * firstScreen));
}

// The same records listed again in another order (a reload, a new sort):
// each widget is offered first to the row of the key it showed, so widgets
// that take only their own record are neither dropped nor made anew.
TEST_F(VirtualRowsReuse, RowsListedAgainTakeBackTheirOwnWidgets) {
    onlyItsOwnRow = true;
    const int before = made;
    const std::size_t inSight = rows->shownRows().size();
    rows->rebindRows([&](auto& again) {
        for (std::size_t i = inSight; i-- > 0;) again.push_back({i, kindOf(i)});
        for (std::size_t i = inSight; i < 1000; ++i) again.push_back({i, kindOf(i)});
    });
    expectEachRowShowsItself();
    EXPECT_EQ(made, before);
}

}  // namespace
}  // namespace corvala
