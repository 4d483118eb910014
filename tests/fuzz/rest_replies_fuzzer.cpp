// libFuzzer target over the PBX's REST replies the app reads records from.
// The first input byte picks the request the rest answers: the directory's
// groups of users or of addresses, the call history, the user's settings.
#include "nimbo_api/call_history_records.h"
#include "nimbo_api/client/reply_decoding.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/user_settings.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto body = fuzz::json(fuzz::text(data + 1, size - 1));
    if (!body) return 0;
    fuzz::readOrRefuse([&] {
        switch (data[0] % 4) {
            case 0: nimbo::readRecordList<nimbo::ContactUsersGroup>(body, "ContactUsersGroup"); break;
            case 1: nimbo::readRecordList<nimbo::AddressGroup>(body, "AddressGroup"); break;
            case 2: nimbo::readRecord<nimbo::CallHistoryResultSet>(body, "CallHistoryResultSet"); break;
            default: nimbo::readRecord<nimbo::User>(body, "User");
        }
    });
    return 0;
}
