/*
 * Covers three pieces of call state outside the calls themselves: the transfer in progress, the
 * summed queue lengths of the user's groups, and whether the dialpad starts visible. The first two
 * tests set providers in the fixture's scope, run one operation and read the results back. The
 * last one needs no fixture, since its provider depends on the installed app instance, and it
 * builds a scope for each window height.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/contacts/state/directory.h"
#include "app/session/instance/app_instance.h"
#include "calls_fixture.h"
#include "tests/app/core/box_store/store_test_support.h"

namespace corvala {
namespace {

using CallHandlesTest = CallsTest;

TEST_F(CallHandlesTest, ResetTransferProvidersClearsTheTransferAndKeepsItsType) {
    scope_.set(transferTypeProvider, TransferType::attended);
    scope_.set(transferringCallProvider, 4);
    scope_.set(transferringCallDetailsProvider, CallDetails::unknown("105", "example.nimbo"));
    scope_.set(transferDestinationCallProvider, 5);
    scope_.set(callTransferParamsProvider,
               telvox::OnCallTransferStatusParam{.statusCode = telvox::PjsipStatusCode::pjsipScOk, .reason = "OK"});
    // The listener is added after the transfer is set up and does not fire at once, so it records
    // just what the reset does. A single empty entry means that listeners see one change and no
    // value in between.
    std::vector<std::optional<int>> transferring;
    auto listening =
        scope_.listen(transferringCallProvider, [&](const std::optional<int>& id) { transferring.push_back(id); });

    resetTransferProviders(scope_);

    EXPECT_EQ(scope_.read(transferringCallProvider), std::nullopt);
    EXPECT_EQ(scope_.read(transferringCallDetailsProvider), CallDetails::unknown());
    EXPECT_EQ(scope_.read(transferDestinationCallProvider), std::nullopt);
    EXPECT_EQ(scope_.read(callTransferParamsProvider), std::nullopt);
    // The chosen type outlives the reset: it was set to attended before and must still read so.
    EXPECT_EQ(scope_.read(transferTypeProvider), TransferType::attended);
    EXPECT_EQ(transferring, std::vector<std::optional<int>>{std::nullopt});
}

TEST_F(CallHandlesTest, QueueSumCountsTheLastLengthOfEachOfTheUsersGroups) {
    // The sum depends on this list: lengths reported for a group outside it, such as 8, must leave
    // the total alone.
    scope_.set(userGroupsProvider, sharedList<nimbo::ContactUsersGroup>({{.id = 7}, {.id = 9}}));
    const struct {
        std::int64_t groupId;
        int length;
        // The expected sum after the report in that row, not a running total of the lengths. After
        // 7 has 3 and 9 has 2 the sum is 5; when 7 then reports 1 it becomes 1 + 2 = 3, and 0 for
        // group 9 leaves 1.
        int sum;
    } reports[] = {
        {7, 3, 3},             // a group of the user's
        {8, 5, 3},             // not one of the user's groups
        {9, 2, 5}, {7, 1, 3},  // replaces the group's earlier length
        {9, 0, 1},
    };
    auto queues = scope_.notifier(operatorGroupQueuesSumProvider);
    EXPECT_EQ(scope_.read(operatorGroupQueuesSumProvider), 0);
    for (const auto& report : reports) {
        queues->newQueueStatusForGroup(report.groupId, report.length);
        EXPECT_EQ(scope_.read(operatorGroupQueuesSumProvider), report.sum) << "group " << report.groupId;
    }
    queues->clear();
    EXPECT_EQ(scope_.read(operatorGroupQueuesSumProvider), 0);
    // Group 7 last reported 1, so a result of 4 rather than 5 shows that clearing forgets the
    // stored lengths as well as the sum.
    queues->newQueueStatusForGroup(9, 4);
    EXPECT_EQ(scope_.read(operatorGroupQueuesSumProvider), 4);
}

TEST(DialpadVisibility, StartsVisibleWhenTheWindowMayBeAtLeast800PixelsHigh) {
    store::TempFolder home;
    const auto mainInstance = AppInstance::main(AppData::initAt(home.path()), DeviceInfo{},
                                                WindowConfig{WindowType::main, WindowController{0}});
    const struct {
        double minWindowHeight;
        bool visible;
    } cases[] = {{799.5, false}, {800, true}, {1440, true}};
    for (const auto& window : cases) {
        // The height is changed by way of the instance's JSON form, leaving its other values as
        // the main instance wrote them.
        auto json = mainInstance->toJson();
        json["minWindowHeight"] = window.minWindowHeight;
        const auto instance = AppInstance::fromJson(json);
        AppInstance::install(*instance);
        // A scope made after the install reads the provider anew, so no value from the previous
        // height can be carried over. The limit itself counts as high enough: 799.5 gives false
        // and 800 gives true.
        platform::state::Scope scope;
        EXPECT_EQ(scope.read(dialpadVisibilityProvider), window.visible) << window.minWindowHeight;
    }
}

}  // namespace
}  // namespace corvala
