#pragma once

#include <memory>
#include <string>

#include "telvox_core/engine/records.h"

struct _LinphoneCore;
struct _LinphoneEvent;

namespace telvox_core::engine {

class CoreCallbacks;

// Publishes the user's own presence with PUBLISH, as a PIDF document whose
// first "note" element carries the presence note word. One publication is kept
// and refreshed; a failed or expired one is started afresh. Engine thread only.
class PresencePublisher {
public:
    explicit PresencePublisher(_LinphoneCore* core);
    ~PresencePublisher();
    PresencePublisher(const PresencePublisher&) = delete;
    PresencePublisher& operator=(const PresencePublisher&) = delete;

    void publish(const std::string& entity, const PresenceStatus& status);
    // Ends the publication (the next publish starts a new one).
    void stop();

    static std::string document(const std::string& entity, const PresenceStatus& status);

private:
    static void onStateChanged(_LinphoneCore* core, _LinphoneEvent* event, int state);
    void withdraw(_LinphoneEvent* publication);

    _LinphoneCore* core_;
    std::unique_ptr<CoreCallbacks> callbacks_;
    _LinphoneEvent* event_ = nullptr;
    std::string entity_;
};

}  // namespace telvox_core::engine
