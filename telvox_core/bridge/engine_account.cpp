/*
 * Binds the account interface to one engine account by passing the stored id with each request. No
 * method but isValid checks the id first; what an id of -1 leads to elsewhere is up to the engine.
 */
#include "telvox_core/bridge/engine_account.h"

#include "telvox_core/engine/engine.h"

namespace telvox_core::bridge {

// A negative id answers false without asking the engine; 0 is an ordinary id and is looked up.
bool EngineAccount::isValid() {
    return id_ >= 0 && engine_.accountExists(id_);
}

void EngineAccount::configure(const std::string& config) {
    engine_.configureAccount(id_, config);
}

void EngineAccount::modifyConfig(const std::string& config) {
    engine_.modifyAccount(id_, config);
}

AccountInfo EngineAccount::getInfo() {
    return engine_.accountInfo(id_);
}

void EngineAccount::setRegistration(bool renew) {
    engine_.setRegistration(id_, renew);
}

void EngineAccount::setOnlineStatus(const PresenceStatus& status) {
    engine_.setOnlineStatus(id_, status);
}

void EngineAccount::subscribeTask(const std::string& uri, const std::string& event, bool subscribe) {
    engine_.subscribe(id_, uri, event, subscribe);
}

void EngineAccount::clearBuddies() {
    engine_.clearBuddies(id_);
}

// Unpacks the record, since the engine takes content type and body as separate strings.
void EngineAccount::sendMessage(const std::string& destination, const SendInstantMessageParam& param) {
    engine_.sendMessage(id_, destination, param.contentType, param.content);
}

}  // namespace telvox_core::bridge
