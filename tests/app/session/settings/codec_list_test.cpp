// The codec list over a temporary "codecs" box and a fake engine: first
// start, later starts, moves, ticks, reset and codecs the defaults do not know.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/box_store/box_store.h"
#include "app/core/storage/stored_records.h"
#include "app/session/settings/codec_list.h"
#include "fakes.h"
#include "tests/app/core/box_store/store_test_support.h"

namespace corvala {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the box holds, in box order, as "id priority position".
std::vector<std::string> storedList(store::RecordBox<AppCodec> codecs) {
    std::vector<std::string> list;
    for (const auto& codec : codecs.values()) {
        list.push_back(codec->codecId + " " + std::to_string(codec->priority) + " " +
                       std::to_string(codec->newPosition));
    }
    return list;
}

class CodecListTest : public ::testing::Test {
protected:
    CodecListTest() {
        // The adapters for the record types are registered before the box is opened, so that its
        // AppCodec records can be read and written.
        for (auto& adapter : appRecordAdapters()) store_.registerAdapter(adapter);
        store_.openBox("codecs");
    }

    // Makes a new typed view on each call, but over the same box, so a change made through one
    // view shows in the next.
    store::RecordBox<AppCodec> codecs() { return store::RecordBox<AppCodec>(store_.box("codecs")); }

    // The stored records in the order given by their ids.
    std::vector<std::shared_ptr<AppCodec>> inOrder(const std::vector<std::string>& ids) {
        // An id without a record adds nothing, so the result can be shorter than the ids. Tests
        // that take element 0 rely on the record being there.
        std::vector<std::shared_ptr<AppCodec>> list;
        for (const auto& id : ids) {
            for (const auto& codec : codecs().values()) {
                if (codec->codecId == id) list.push_back(codec);
            }
        }
        return list;
    }

    store::TempFolder folder_;
    // Declared after the folder because members are built in this order and the store needs its
    // path. Destruction runs the other way, so the store goes before its folder.
    store::BoxStore store_{folder_.path()};
    // The order matters: the expected calls and the box order follow it. G722, GSM and speex are
    // the ones a first start switches off.
    FakeCodecs engine_{{{"PCMU/8000/1", "PCMU"},
                        {"PCMA/8000/1", "PCMA"},
                        {"G722/16000/1", "G722"},
                        {"GSM/8000/1", "GSM"},
                        {"iLBC/8000/1", "iLBC"},
                        {"speex/8000/1", "speex"},
                        {"opus/48000/2", "opus"},
                        {"G729/8000/1", "G729"}}};
};

// Rows are in the engine's order, not by preference. In these defaults priority and position add
// up to 5: PCMA is 5 at position 0, PCMU is 1 at position 4.
const std::vector<std::string> firstStartList = {"PCMU/8000/1 1 4", "PCMA/8000/1 5 0", "iLBC/8000/1 2 3",
                                                 "opus/48000/2 3 2", "G729/8000/1 4 1"};

TEST(CodecDefaults, ByTheFirstWordTheIdentifierContains) {
    // The last case contains two known words and takes PCMA's values, so PCMA is tried before
    // PCMU; it also shows that letter case does not matter. A codec with no known word gets -1 for
    // both.
    const std::vector<std::tuple<std::string, int, int>> cases = {
        {"PCMA/8000/1", 5, 0}, {"G729/8000/1", 4, 1},  {"opus/48000/2", 3, 2}, {"iLBC/8000/1", 2, 3},
        {"PCMU/8000/1", 1, 4}, {"AMR/8000/1", -1, -1}, {"pcma-pcmu", 5, 0},
    };
    for (const auto& [id, priority, position] : cases) {
        EXPECT_EQ(defaultCodecPrio(id), priority) << id;
        EXPECT_EQ(defaultCodecPosition(id), position) << id;
    }
}

TEST_F(CodecListTest, FirstStartSwitchesOffTheDisabledAndStoresTheDefaults) {
    loadDefaultCodecs(codecs(), engine_);
    // The switched-off codecs are sent first, with 0, and get no record. The other five follow in
    // the engine's order with their default priorities.
    EXPECT_THAT(engine_.calls, ElementsAre("G722/16000/1 0", "GSM/8000/1 0", "speex/8000/1 0", "PCMU/8000/1 1",
                                           "PCMA/8000/1 5", "iLBC/8000/1 2", "opus/48000/2 3", "G729/8000/1 4"));
    EXPECT_EQ(storedList(codecs()), firstStartList);
}

TEST_F(CodecListTest, LaterStartsSendTheStoredPriorities) {
    loadDefaultCodecs(codecs(), engine_);
    // Two departures from the defaults to carry over: PCMA switched off, and a record for a codec
    // the engine does not list.
    inOrder({"PCMA/8000/1"})[0]->changePrio(0, engine_);
    codecs().add(std::make_shared<AppCodec>("gone/8000/1", "gone", 2, 5));
    engine_.calls.clear();

    loadDefaultCodecs(codecs(), engine_);
    // PCMA goes out with its stored 0, not its default 5, and the unlisted codec is still sent
    // with its 2. Six records remain, so the second load added no duplicates.
    EXPECT_THAT(engine_.calls, ElementsAre("G722/16000/1 0", "GSM/8000/1 0", "speex/8000/1 0", "PCMU/8000/1 1",
                                           "PCMA/8000/1 0", "iLBC/8000/1 2", "opus/48000/2 3", "G729/8000/1 4",
                                           "gone/8000/1 2"));
    EXPECT_EQ(codecs().length(), 6u);
}

TEST_F(CodecListTest, MovingACodecRenumbersPrioritiesAndPositions) {
    loadDefaultCodecs(codecs(), engine_);
    engine_.calls.clear();
    recalculatePrios(inOrder({"opus/48000/2", "PCMA/8000/1", "G729/8000/1", "iLBC/8000/1", "PCMU/8000/1"}), codecs(),
                     engine_);
    // Priority is 7 minus the place in the list, so the first gets 7 and the fifth gets 3, and the
    // position is the place itself. The engine hears of them in the new order, while the records
    // keep their order in the box.
    EXPECT_THAT(engine_.calls, ElementsAre("opus/48000/2 7", "PCMA/8000/1 6", "G729/8000/1 5", "iLBC/8000/1 4",
                                           "PCMU/8000/1 3"));
    EXPECT_EQ(storedList(codecs()), (std::vector<std::string>{"PCMU/8000/1 3 4", "PCMA/8000/1 6 1",
                                                               "iLBC/8000/1 4 3", "opus/48000/2 7 0",
                                                               "G729/8000/1 5 2"}));
}

TEST_F(CodecListTest, ASwitchedOffCodecStaysOffAndACodecFarDownStaysOn) {
    std::vector<std::string> ids;
    // Nine codecs are more than the priorities from 7 down to 1 can tell apart.
    for (int i = 0; i < 9; ++i) {
        ids.push_back("C" + std::to_string(i));
        codecs().add(std::make_shared<AppCodec>(ids.back(), "", 1, i));
    }
    inOrder({"C0"})[0]->changePrio(0, engine_);
    engine_.calls.clear();
    std::rotate(ids.begin(), ids.begin() + 1, ids.end());  // C0 to the bottom
    recalculatePrios(inOrder(ids), codecs(), engine_);
    // C8 is at place 7, where 7 minus 7 would give 0 and switch it off, so it is held at 1 like C7
    // before it. C0 keeps its 0, yet its position still moves to 8.
    EXPECT_THAT(engine_.calls,
                ElementsAre("C1 7", "C2 6", "C3 5", "C4 4", "C5 3", "C6 2", "C7 1", "C8 1", "C0 0"));
    EXPECT_EQ(inOrder({"C0"})[0]->newPosition, 8);
}

TEST_F(CodecListTest, TickingSetsThePriorityGiven) {
    loadDefaultCodecs(codecs(), engine_);
    const auto opus = inOrder({"opus/48000/2"})[0];
    opus->changePrio(0, engine_);
    EXPECT_EQ(codecs().get(*opus->key())->priority, 0);
    // The priority comes from the position, not from the codec's default: opus is at position 2,
    // so it gets 7 - 2 = 5 instead of the 3 it started with.
    opus->changePrio(enabledCodecPriority(opus->newPosition), engine_);
    EXPECT_EQ(codecs().get(*opus->key())->priority, 5);
    EXPECT_EQ(engine_.calls.back(), "opus/48000/2 5");
}

TEST_F(CodecListTest, ResetGivesWhatAFirstStartGives) {
    loadDefaultCodecs(codecs(), engine_);
    recalculatePrios(inOrder({"opus/48000/2", "PCMA/8000/1", "G729/8000/1", "iLBC/8000/1", "PCMU/8000/1"}), codecs(),
                     engine_);
    // With the order changed and one codec off, the reset has priorities, positions and a switch
    // to undo.
    inOrder({"PCMU/8000/1"})[0]->changePrio(0, engine_);
    resetCodecs(codecs(), engine_);
    EXPECT_EQ(storedList(codecs()), firstStartList);
}

TEST_F(CodecListTest, AnUnknownCodecIsStoredAndSentWithMinusOne) {
    // This local engine takes the place of the fixture's. L16 is switched off and not stored,
    // while AMR is merely unknown, so it is kept with -1.
    FakeCodecs engine({{"AMR/8000/1", "AMR"}, {"L16/44100/2", "L16"}});
    loadDefaultCodecs(codecs(), engine);
    EXPECT_THAT(engine.calls, ElementsAre("L16/44100/2 0", "AMR/8000/1 -1"));
    EXPECT_EQ(storedList(codecs()), std::vector<std::string>{"AMR/8000/1 -1 -1"});
}

TEST_F(CodecListTest, MovingACodecWithoutARecordChangesNothing) {
    loadDefaultCodecs(codecs(), engine_);
    // The stray is never added to the box. It stands last in the list, after two valid codecs, so
    // the empty call log shows that the whole list is checked before the first change.
    auto stray = std::make_shared<AppCodec>("AMR/8000/1", "AMR", 1, 0);
    auto list = inOrder({"opus/48000/2", "PCMA/8000/1"});
    list.push_back(stray);
    engine_.calls.clear();
    EXPECT_THROW(recalculatePrios(list, codecs(), engine_), std::invalid_argument);
    EXPECT_THAT(engine_.calls, IsEmpty());
    EXPECT_EQ(storedList(codecs()), firstStartList);
}

}  // namespace
}  // namespace corvala
