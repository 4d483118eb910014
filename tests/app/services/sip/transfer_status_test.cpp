// What the transfer progress the core reports does to the source call: a
// blind transfer hangs the source up once the far end says it is trying,
// except for a transfer to a user group's PIN, which the PBX still routes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/features/calls/state/transfer.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_reading.h"
#include "fake_core_fixture.h"

namespace corvala {
namespace {

using telvox::PjsipStatusCode;

// Feeds transfer progress into the controller and counts the hang-ups that reach the fake core.
// This cell stands in for the contact directory, so a case can choose between a loaded directory
// and one with no data yet. All cases share one fixture and scope, so each sets the directory, the
// transfer type, the source call and its target anew before it reports progress.
inline const auto directoryGroups = platform::state::cell(platform::state::AsyncValue<ContactGroupList>{});

ContactGroupList salesWithPin(std::int64_t pin) {
    ContactGroup sales{.id = 4, .displayName = "Sales", .contactType = ContactType::domainUsers, .groupPin = pin};
    return sharedList(std::vector{sales});
}

class TransferStatusTest : public FakeCoreFixture {
protected:
    // The override watches the cell, so setting the cell later changes what the controller finds
    // in the directory. The engine is started here because the hang-ups are observed as calls to
    // the core.
    TransferStatusTest()
        : FakeCoreFixture({allContactGroupsProvider.overrideWith(
              [](platform::state::Ref& ref) { return ref.watch(directoryGroups); })}) {
        start();
    }

    std::size_t hangups() { return fake::calls(symbolOf("Call_hangup__CallOpParam")).size(); }
};

TEST_F(TransferStatusTest, ABlindTransferHangsTheSourceUpWhenTheFarEndTriesUnlessItWentToAGroupPin) {
    struct Case {
        const char* what;
        TransferType type;
        std::string target;
        PjsipStatusCode code;
        std::string reason;
        bool loaded;  // the directory has loaded
        bool hangsUp;
    };
    // The rows vary one condition at a time. The code and the reason must both say trying, with
    // letter case ignored in the reason. Target 700 spares the source only while the directory is
    // loaded: without it the PIN is not recognised and the call is hung up like any other.
    const Case cases[] = {
        {"blind, trying", TransferType::blind, "301", PjsipStatusCode::pjsipScTrying, "Trying", true, true},
        {"blind, the reason in another case", TransferType::blind, "301", PjsipStatusCode::pjsipScTrying, "TRYING",
         true, true},
        {"blind to the group's PIN", TransferType::blind, "700", PjsipStatusCode::pjsipScTrying, "Trying", true, false},
        {"blind to the PIN before the directory loaded", TransferType::blind, "700", PjsipStatusCode::pjsipScTrying,
         "Trying", false, true},
        {"blind, ringing", TransferType::blind, "301", PjsipStatusCode::pjsipScRinging, "Ringing", true, false},
        {"blind, a 100 that is not trying", TransferType::blind, "301", PjsipStatusCode::pjsipScTrying, "Queued",
         true, false},
        {"attended, trying", TransferType::attended, "301", PjsipStatusCode::pjsipScTrying, "Trying", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scope().set(directoryGroups, c.loaded ? platform::state::AsyncValue<ContactGroupList>::ofData(salesWithPin(700))
                                              : platform::state::AsyncValue<ContactGroupList>{});
        scope().set(transferTypeProvider, c.type);
        // This id equals the id of the reported source call below, which ties the progress to the
        // transfer under way.
        scope().set(transferringCallProvider, std::optional(5));
        scope().set(transferringCallDetailsProvider, CallDetails::unknown(c.target));
        // The core's record runs on across the cases, so each one compares against its own
        // starting count.
        const std::size_t before = hangups();

        telvox::CallInfo source;
        source.id = 5;
        controller().onCallTransferStatus(source, {.statusCode = c.code, .reason = c.reason});
        // The hang-up may still be waiting on the worker, so it is counted after the drain;
        // otherwise the cases that expect none could pass too early.
        drainWorker();

        EXPECT_EQ(hangups() - before, c.hangsUp ? 1u : 0u);
    }
}

}  // namespace
}  // namespace corvala
