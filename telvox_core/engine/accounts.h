#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "telvox_core/engine/sip_account.h"

struct _LinphoneCore;
struct _LinphoneAccount;
struct _LinphoneAuthInfo;

namespace telvox_core::engine {

class CoreCallbacks;
class EventSink;

// The account objects of pjsua's API by integer id (ids are never reused), and
// the registration outcomes they report. Engine thread only.
class Accounts {
public:
    Accounts(_LinphoneCore* core, EventSink& sink);
    ~Accounts();
    Accounts(const Accounts&) = delete;
    Accounts& operator=(const Accounts&) = delete;

    // What a core that replaces this one needs to go on with the same
    // accounts: each one's id, document, registration switch and published
    // status, and the next id to hand out.
    struct Kept {
        int id;
        std::optional<AccountConfig> config;
        bool registering;
        std::optional<PresenceStatus> online;
    };
    struct Snapshot {
        std::vector<Kept> accounts;
        int nextId = 0;
    };
    Snapshot snapshot() const;
    // Makes the accounts of the snapshot again, registering those that did.
    void restore(const Snapshot& snapshot);

    int create();
    SipAccount* find(int id);
    // The id of the account over this liblinphone account, or -1.
    int idOf(_LinphoneAccount* account) const;
    // The shortest UDP keep-alive interval that an account asks for, in
    // seconds; 0 when none asks for one.
    unsigned keepAliveSeconds() const;

private:
    static void onRegistration(_LinphoneCore* core, _LinphoneAccount* account, int state);
    static void onAuthenticationRequested(_LinphoneCore* core, _LinphoneAuthInfo* info);

    _LinphoneCore* core_;
    EventSink& sink_;
    std::unique_ptr<CoreCallbacks> callbacks_;
    std::map<int, std::unique_ptr<SipAccount>> accounts_;
    int nextId_ = 0;
};

}  // namespace telvox_core::engine
