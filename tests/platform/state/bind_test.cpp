/*
 * Checks that state bound to a QLabel follows the scope's values and ends with the label.
 * Callbacks given to state::watch or state::listen write into the label, and the tests change a
 * cell through the scope and read the text back in the next statement, with no event loop run
 * between. Resetting the owning pointer is how a binding is ended, and counters show what that
 * did.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QString>
#include <map>
#include <memory>

#include "platform/state/bind.h"
#include "platform/state/state.h"

namespace state = platform::state;

TEST(StateBind, AWidgetRebuildsOncePerChangeUntilItIsDestroyed) {
    const auto number = state::cell(1);
    const auto doubled = state::derived([&](state::Ref& ref) { return ref.watch(number) * 2; });
    state::Scope scope;
    auto label = std::make_unique<QLabel>();
    int rebuilds = 0;
    state::watch(label.get(), scope, [&rebuilds, view = label.get(), &number, &doubled](state::Ref& ref) {
        ++rebuilds;
        view->setText(QString("%1 / %2").arg(ref.watch(number)).arg(ref.watch(doubled)));
    });
    EXPECT_EQ(label->text(), "1 / 2");

    scope.set(number, 2);
    EXPECT_EQ(label->text(), "2 / 4");
    // One run came from binding and one from the set. The callback watches number and doubled,
    // which both changed, yet the two changes make a single rebuild.
    EXPECT_EQ(rebuilds, 2);

    label.reset();
    scope.set(number, 3);
    EXPECT_EQ(rebuilds, 2);
}

TEST(StateBind, AnAutoDisposeMemberLivesAsLongAsTheWidgetsWatchingIt) {
    std::map<int, int> built;
    std::map<int, int> disposed;
    const auto unread = state::cellFamily<int>(
        [&](state::Ref& ref, int chatId) {
            ++built[chatId];
            ref.onDispose([&disposed, chatId] { ++disposed[chatId]; });
            return 0;
        },
        {.autoDispose = true});
    state::Scope scope;
    auto tile = std::make_unique<QLabel>();
    auto badge = std::make_unique<QLabel>();
    state::watch(tile.get(), scope, [&unread, view = tile.get()](state::Ref& ref) {
        view->setText(QString::number(ref.watch(unread(7))));
    });
    state::listen(
        badge.get(), scope, unread(7), [view = badge.get()](const int& count) { view->setText(QString::number(count)); },
        state::Fire::immediately);
    scope.set(unread(7), 3);
    EXPECT_EQ(tile->text(), "3");
    EXPECT_EQ(badge->text(), "3");

    tile.reset();
    // The badge still listens to member 7, so losing the tile must not dispose it.
    EXPECT_EQ(disposed[7], 0);
    badge.reset();
    EXPECT_EQ(disposed[7], 1);

    auto reopened = std::make_unique<QLabel>();
    state::watch(reopened.get(), scope, [&unread, view = reopened.get()](state::Ref& ref) {
        view->setText(QString::number(ref.watch(unread(7))));
    });
    // The recipe ran again and returned 0, so the 3 set earlier went away with the disposed
    // member.
    EXPECT_EQ(built[7], 2);
    EXPECT_EQ(reopened->text(), "0");
}
