#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct _LinphoneCore;
struct _LinphoneChatRoom;
struct _LinphoneChatMessage;
struct _LinphoneAccount;
struct _LinphoneAddress;

namespace telvox_core::engine {

class CoreCallbacks;
class EventSink;
class SipCapture;

// SIP MESSAGE in both directions: sent with exactly the content type given,
// received ones reported with "type/subtype" (parameters dropped), the sender
// and the message as received. Nothing is stored: liblinphone would keep
// every message in its database and make a room for every sender, all in the
// engine's memory until exit and searched one by one for each message. A
// sent message is not stored, a received one is dropped once the app has
// it, and so is the room liblinphone made for its sender; the rooms this
// side sends from are kept while in use, and those idle for a while go once
// there are many. Engine thread only.
class Messenger {
public:
    // The largest body a received MESSAGE may have. No SIP message through
    // the PBX exceeds 64 KiB (its proxy's buffer), so a larger body can only
    // come straight over TCP; RequestGate refuses it unread, and so no chat
    // keeps a message larger than this.
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    // The content types the app exchanges; RequestGate refuses the others.
    static constexpr std::string_view kAppTypes[] = {"text/plain", "application/file-transfer"};

    Messenger(_LinphoneCore* core, EventSink& sink, SipCapture& capture);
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
    bool isOwnRoom(const _LinphoneChatRoom* room) const;
    // The message has reached the app: nothing of it stays in the engine.
    void forget(_LinphoneChatRoom* room, _LinphoneChatMessage* message);
    static void onReceived(_LinphoneCore* core, _LinphoneChatRoom* room, _LinphoneChatMessage* message);

    _LinphoneCore* core_;
    EventSink& sink_;
    SipCapture& capture_;
    std::unique_ptr<CoreCallbacks> callbacks_;
    std::map<std::string, OwnRoom> rooms_;  // by peer URI
};

}  // namespace telvox_core::engine
