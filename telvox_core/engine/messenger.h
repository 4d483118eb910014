#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

struct _LinphoneCore;
struct _LinphoneChatRoom;
struct _LinphoneAccount;
struct _LinphoneAddress;

namespace telvox_core::engine {

// SIP MESSAGEs sent, with exactly the content type given (received ones are
// ReceivedMessages'). Nothing is stored: liblinphone would keep every message
// in its database, in the engine's memory until exit. The rooms this side
// sends from are kept while in use, and those idle for a while go once there
// are many. Engine thread only.
class Messenger {
public:
    // The largest body a received MESSAGE may have. No SIP message through
    // the PBX exceeds 64 KiB (its proxy's buffer); RequestGate refuses a
    // larger one unread, and so no chat keeps a message larger than this.
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    // The content types the app exchanges; RequestGate refuses the others.
    static constexpr std::string_view kAppTypes[] = {"text/plain", "application/file-transfer"};

    explicit Messenger(_LinphoneCore* core);
    ~Messenger();
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;

    // From the account's identity; `destination` may lack the "sip:" scheme ("102@pbx.example").
    bool send(_LinphoneAccount* account, const std::string& destination, const std::string& contentType,
              const std::string& content);

    // Forgets the rooms made so far; the account they were made for changed.
    void reset();

    static std::string withoutParameters(const std::string& contentType);

    // Rooms to send from are kept up to this many; past it, those idle for
    // kRoomIdleLimit go (longer than a MESSAGE's transaction lives).
    static constexpr std::size_t kKeptRooms = 64;
    static constexpr std::chrono::seconds kRoomIdleLimit{64};

private:
    using Clock = std::chrono::steady_clock;
    struct OwnRoom {
        _LinphoneChatRoom* room;  // the core owns it
        Clock::time_point lastUsed;
    };

    _LinphoneChatRoom* roomFor(_LinphoneAccount* account, _LinphoneAddress* peer);
    void dropIdleRooms();

    _LinphoneCore* core_;
    std::map<std::string, OwnRoom> rooms_;  // by peer URI
};

}  // namespace telvox_core::engine
