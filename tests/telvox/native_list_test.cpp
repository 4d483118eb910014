/*
 * Checks how lists cross between the core's handles and C++ vectors, and who releases what on the
 * way. Records are built on the core's side, wrapped in a list handle and read back through the
 * binding, while the fake's release log shows the order of clean-up. Reading a list releases the
 * element and iterator handles but leaves the list handle to the caller, so each test releases it
 * before the final check for leftover handles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telvox/errors.h"
#include "telvox/native_values.h"
#include "telvox/pjproject_binds/call_records.h"
#include "tests/telvox/binding_fixture.h"

namespace fake = telvox_core::fake;
using namespace telvox;
using namespace telvox;

namespace {

// The direction, status and slot are fixed, so tests vary only the index and type; the expected
// record further down relies on 3, 1 and 4.
telvox_core::CallMediaInfo nativeStream(uint32_t index, uint32_t type) {
    telvox_core::CallMediaInfo stream;
    stream.index = index;
    stream.type = type;
    stream.dir = 3;
    stream.status = 1;
    stream.audioConfSlot = 4;
    return stream;
}

// The caller owns the returned handle and has to release it.
telvox_handle nativeStreams(std::vector<telvox_core::CallMediaInfo> streams) {
    return telvox_core::handles().make<telvox_core::ListHandle<telvox_core::CallMediaInfo>>(std::move(streams));
}

class NativeLists : public BindingTest {};

TEST_F(NativeLists, IntegerListsKeepTheirOrderBothWays) {
    onFreshThread([&] {
        initOverFake();
        // The second list is unsorted and contains a zero, so sorting it or treating 0 as an end
        // mark would show.
        for (const std::vector<int32_t>& values : {std::vector<int32_t>{}, {3, 0, 2}}) {
            const telvox_handle list = telvoxCorelistofIntToFfi(values);
            EXPECT_EQ(telvoxCorelistofIntFromFfi(list), values);
            boundOnce<IntList::Release>()(list);
        }
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(NativeLists, RecordListsReleaseEachElementAfterReadingThenTheIterator) {
    onFreshThread([&] {
        initOverFake();
        const telvox_handle list = nativeStreams({nativeStream(0, 1), nativeStream(1, 2)});
        const auto streams = telvoxCorelistofPjprojectBindsCallmediainfoFromFfi(list);
        ASSERT_EQ(streams.size(), 2u);
        // Type 2 reads as video and direction 3 as both ways. The two -1 fields are not set by
        // nativeStream and come from the core record's defaults.
        EXPECT_EQ(streams[1], (CallMediaInfo{.index = 1,
                                             .type = PjmediaType::pjmediaTypeVideo,
                                             .dir = PjmediaDir::pjmediaDirEncodingDecoding,
                                             .status = PjsuaCallMediaStatus::pjsuaCallMediaActive,
                                             .audioConfSlot = 4,
                                             .videoIncomingWindowId = -1,
                                             .videoCapDev = -1}));
        // Two elements and one iterator give three entries; the list itself is missing because the
        // test still holds it.
        EXPECT_EQ(fake::releaseLog(), (std::vector<std::string>{"CallMediaInfo", "CallMediaInfo",
                                                                "ListOf_pjproject_binds_CallMediaInfo_iterator"}));
        boundOnce<sym::telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_release_handle>()(list);
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(NativeLists, AnElementWithABadEnumerationFailsTheWholeListAfterReleasingWhatItHeld) {
    onFreshThread([&] {
        initOverFake();
        // Only the last element is bad: type 9 lies outside the enumeration, so two elements
        // convert before the failure.
        const telvox_handle list = nativeStreams({nativeStream(0, 1), nativeStream(1, 1), nativeStream(2, 9)});
        try {
            telvoxCorelistofPjprojectBindsCallmediainfoFromFfi(list);
            ADD_FAILURE() << "no error";
        } catch (const StateError& error) {
            EXPECT_STREQ(error.what(), "Invalid numeric value 9 for PjmediaType enum.");
        }
        // The failing element is released like the others and the iterator still goes last, so an
        // error leaves the same log as a full read of three elements.
        EXPECT_EQ(fake::releaseLog(),
                  (std::vector<std::string>{"CallMediaInfo", "CallMediaInfo", "CallMediaInfo",
                                            "ListOf_pjproject_binds_CallMediaInfo_iterator"}));
        // The error does not consume the list handle either, so it is released here.
        boundOnce<sym::telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_release_handle>()(list);
    });
    expectNoHandleLeftAndNoProblem();
}

}  // namespace
