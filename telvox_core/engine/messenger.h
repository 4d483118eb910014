#pragma once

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
// and the message as received. Nothing is stored. Engine thread only.
class Messenger {
public:
    // The largest body a received MESSAGE may have. No SIP message through
    // the PBX exceeds 64 KiB (its proxy's buffer), so a larger body can only
    // come straight over TCP; RequestGate refuses it unread, and so no chat
    // keeps a message larger than this.
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    // The content types the app exchanges; RequestGate refuses the others.
    static constexpr std::string_view kAppTypes[] = {"text/plain", "application/file-transfer"};

    Messenger(_LinphoneCore* core, EventSink& sink, const SipCapture& capture);
    ~Messenger();
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;

    // From the account's identity; `destination` may lack the "sip:" scheme ("102@pbx.example").
    bool send(_LinphoneAccount* account, const std::string& destination, const std::string& contentType,
              const std::string& content);

    // Forgets the rooms made so far; the account they were made for changed.
    void reset();

    static std::string withoutParameters(const std::string& contentType);

private:
    _LinphoneChatRoom* roomFor(_LinphoneAccount* account, _LinphoneAddress* peer);
    static void onReceived(_LinphoneCore* core, _LinphoneChatRoom* room, _LinphoneChatMessage* message);

    _LinphoneCore* core_;
    EventSink& sink_;
    const SipCapture& capture_;
    std::unique_ptr<CoreCallbacks> callbacks_;
    std::map<std::string, _LinphoneChatRoom*> rooms_;  // by peer URI; the core owns them
};

}  // namespace telvox_core::engine
