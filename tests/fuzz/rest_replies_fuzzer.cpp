// libFuzzer target over the PBX's REST replies the app reads records from,
// each read from JSON as the one reader of outside JSON hands it over. The
// first input byte picks what the rest is: a reply to one of the requests
// (the directory's groups of users or of addresses, the call history, the
// user's settings, the sign-in, the domain's settings, the card's command,
// the call themes, a call record), an error reply's body, or the claims of
// the access token.
#include <QByteArray>
#include <stdexcept>

#include "nimbo_api/auth_records.h"
#include "nimbo_api/call_history_records.h"
#include "nimbo_api/client/reply_decoding.h"
#include "nimbo_api/client/token_times.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/domain_settings.h"
#include "nimbo_api/errors.h"
#include "nimbo_api/operator_records.h"
#include "nimbo_api/user_settings.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// What an ordinary reply may hold (nimbo::Api::kMaxReplyBytes).
constexpr std::size_t kMaxReplyBytes = 32 * 1024 * 1024;

void reply(unsigned kind, std::string_view text) {
    const auto body = fuzz::json(text, kMaxReplyBytes);
    if (!body) return;
    switch (kind) {
        case 0: nimbo::readRecordList<nimbo::ContactUsersGroup>(body, "ContactUsersGroup"); break;
        case 1: nimbo::readRecordList<nimbo::AddressGroup>(body, "AddressGroup"); break;
        case 2: nimbo::readRecord<nimbo::CallHistoryResultSet>(body, "CallHistoryResultSet"); break;
        case 3: nimbo::readRecord<nimbo::User>(body, "User"); break;
        case 4: nimbo::readRecord<nimbo::AuthData>(body, "AuthData"); break;
        case 5: nimbo::readRecord<nimbo::DomainSettings>(body, "DomainSettings"); break;
        case 6: nimbo::readRecord<nimbo::Errors>(body, "Errors"); break;
        case 7: nimbo::readRecordList<nimbo::Calltheme>(body, "Calltheme"); break;
        default: nimbo::readRecord<nimbo::FileData>(body, "FileData");
    }
}

void claims(std::string_view text) {
    const QByteArray payload = QByteArray(text.data(), static_cast<qsizetype>(text.size()))
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    try {
        nimbo::jwtPayload("e30." + payload.toStdString() + ".signature").dump();
    } catch (const std::invalid_argument&) {
        // A token without readable claims is refused with a message.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto text = fuzz::text(data + 1, size - 1);
    fuzz::readOrRefuse([&] {
        const unsigned kind = data[0] % 11;
        if (kind == 9) {
            std::rethrow_exception(nimbo::ApiReturnedCodeWithDetailsException::fromReply(text, 400));
        } else if (kind == 10) {
            claims(text);
        } else {
            reply(kind, text);
        }
    });
    return 0;
}
