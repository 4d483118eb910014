/*
 * Keeps at most one presence publication alive on the SIP server and replaces its document when
 * the status changes. publish updates the current event in place if the server has accepted it for
 * the same entity, and otherwise stops it and creates another. The core reports progress to
 * onStateChanged, which drops the event once it has failed or been cleared, so that the next
 * publish starts over. stop detaches the event first and then withdraws or terminates it.
 */
#include "telvox_core/engine/presence_publisher.h"

#include <linphone/core.h>

#include "telvox_core/engine/core_callbacks.h"

namespace telvox_core::engine {

namespace {

// Lifetime asked for, in seconds.
constexpr int kPublishExpires = 600;
// An expiry of -1 has liblinphone send the PUBLISH once, without refreshing it.
constexpr int kWithoutRefresher = -1;

// Makes text fit for XML content and attribute values. Each source character is looked at once, so
// the ampersands it writes are not escaped again: a<b&c becomes a&lt;b&amp;c.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// A number outside the known activities also gives the unknown element.
const char* activityElement(uint32_t activity) {
    switch (static_cast<RpidActivity>(activity)) {
        case RpidActivity::Away: return "<rpid:away/>";
        case RpidActivity::Busy: return "<rpid:busy/>";
        default: return "<rpid:unknown/>";
    }
}

}  // namespace

// The note word goes in the tuple and the free status text in the person element after it; this
// order keeps the note word in the document's first note. Any status but Online, Unknown included,
// is published as closed.
std::string PresencePublisher::document(const std::string& entity, const PresenceStatus& status) {
    const std::string note = escaped(status.note);
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
           "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" "
           "xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"" + escaped(entity) + "\">\n" +
           " <tuple id=\"telvox\">\n"
           "  <status><basic>" + (status.status == number(BuddyStatus::Online) ? "open" : "closed") + "</basic></status>\n" +
           "  <note>" + note + "</note>\n" +
           " </tuple>\n"
           " <dm:person id=\"telvox-person\">\n"
           "  <rpid:activities>" + activityElement(status.activity) + "</rpid:activities>\n" +
           "  <dm:note>" + escaped(status.statusText) + "</dm:note>\n" +
           " </dm:person>\n"
           "</presence>\n";
}

PresencePublisher::PresencePublisher(LinphoneCore* core)
    : core_(core), callbacks_(std::make_unique<CoreCallbacks>(core, this)) {
    linphone_core_cbs_set_publish_state_changed(callbacks_->get(), [](LinphoneCore* c, LinphoneEvent* e, LinphonePublishState s) {
        onStateChanged(c, e, s);
    });
}

PresencePublisher::~PresencePublisher() {
    // Runs while callbacks_ and entity_ still exist; the core must outlive this object, since
    // withdrawing sends through it.
    stop();
}

void PresencePublisher::onStateChanged(LinphoneCore* core, LinphoneEvent* event, int state) {
    auto* self = CoreCallbacks::owner<PresencePublisher>(core);
    // The callback hears of every publication of the core, including the removals sent by withdraw
    // and events already given up by stop. Only the current one may change event_.
    if (event != self->event_) return;
    if (state == LinphonePublishError || state == LinphonePublishCleared) {
        linphone_event_unref(self->event_);
        self->event_ = nullptr;
    }
}

void PresencePublisher::publish(const std::string& entity, const PresenceStatus& status) {
    LinphoneContent* content = linphone_core_create_content(core_);
    linphone_content_set_type(content, "application");
    linphone_content_set_subtype(content, "pidf+xml");
    linphone_content_set_utf8_text(content, document(entity, status).c_str());
    // An update needs an accepted publication. One still in progress is replaced, as is one for
    // another entity.
    if (event_ && entity == entity_ && linphone_event_get_publish_state(event_) == LinphonePublishOk) {
        linphone_event_update_publish(event_, content);
    } else {
        // Must come before entity_ is overwritten: withdraw addresses the removal to the old
        // entity.
        stop();
        LinphoneAddress* resource = linphone_factory_create_address(linphone_factory_get(), entity.c_str());
        // An entity that does not parse as an address publishes nothing, and the old publication
        // is already stopped.
        if (resource) {
            event_ = linphone_core_create_publish(core_, resource, "presence", kPublishExpires);
            linphone_address_unref(resource);
            entity_ = entity;
            // event_ is set before sending, so state changes reported during the call are
            // recognised as its own.
            if (event_) linphone_event_send_publish(event_, content);
        }
    }
    linphone_content_unref(content);
}

void PresencePublisher::stop() {
    if (!event_) return;
    LinphoneEvent* event = event_;
    // Cleared before anything is sent or terminated: a state change reported meanwhile no longer
    // matches in onStateChanged, which would otherwise release the same reference a second time.
    event_ = nullptr;
    if (linphone_event_get_publish_state(event) == LinphonePublishOk) {
        withdraw(event);
    } else {
        linphone_event_terminate(event);
    }
    // Stops refreshing; nothing more goes on the wire for this publication.
    linphone_event_unref(event);
}

// The removal of RFC 3903: Expires 0 and the entity tag, no body. liblinphone's
// own removal carries no Content-Length, which servers refuse (kamailio with
// 400). A PUBLISH without refresher gets it as a header of ours (belle-sip takes
// an empty body for one of unknown size and aborts). Its transaction outlives
// the event; a one-shot event instead would stay behind if the core stopped
// before the answer.
void PresencePublisher::withdraw(LinphoneEvent* publication) {
    // The tag the server gave this publication; stop releases the event only after withdraw
    // returns, so the string stays valid here.
    const char* etag = linphone_event_get_custom_header(publication, "SIP-ETag");
    LinphoneAddress* resource = linphone_factory_create_address(linphone_factory_get(), entity_.c_str());
    if (!etag || !resource) {
        if (resource) linphone_address_unref(resource);
        return;  // the server's entry expires on its own
    }
    LinphoneEvent* removal = linphone_core_create_publish(core_, resource, "presence", kWithoutRefresher);
    linphone_address_unref(resource);
    linphone_event_add_custom_header(removal, "Expires", "0");
    // Names the publication to remove; without the tag the server would take the request for a new
    // one.
    linphone_event_add_custom_header(removal, "SIP-If-Match", etag);
    linphone_event_add_custom_header(removal, "Content-Length", "0");
    linphone_event_send_publish(removal, nullptr);
    linphone_event_unref(removal);
}

}  // namespace telvox_core::engine
