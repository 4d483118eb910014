/*
 * Forwards the operations of one call to the engine, adding the call's own id. Parameters pass
 * through unchanged, so status codes, flags and stream counts must be set by whoever fills them
 * in; only transfer() inspects its argument.
 */
#include "telvox_core/bridge/engine_call.h"

#include "telvox_core/engine/engine.h"

namespace telvox_core::bridge {

void EngineCall::newCall(const std::string& uri, const CallOpParam& param) {
    engine_.makeCall(id_, uri, param);
}

void EngineCall::answer(const CallOpParam& param) {
    engine_.answer(id_, param);
}

void EngineCall::hangup(const CallOpParam& param) {
    engine_.hangup(id_, param);
}

void EngineCall::reinvite(const CallOpParam& param) {
    engine_.reinvite(id_, param);
}

void EngineCall::setHold(const CallOpParam& param) {
    engine_.setHold(id_, param);
}

void EngineCall::mute(bool mute) {
    engine_.mute(id_, mute);
}

// Takes the destination as text, whereas transfer() takes another existing call.
void EngineCall::xfer(const std::string& destination, const CallOpParam& param) {
    engine_.xfer(id_, destination, param);
}

void EngineCall::transfer(const std::shared_ptr<model::Call>& destination, const CallOpParam& param) {
    // The engine needs the other call's id, which only an EngineCall offers. A null destination or
    // another kind of call makes the cast null, and nothing is sent. For call 3 handed to call 5,
    // the engine receives 3, 5 and the parameters.
    if (const auto* target = dynamic_cast<const EngineCall*>(destination.get())) engine_.transfer(id_, target->id(), param);
}

void EngineCall::startRecord() {
    engine_.startRecord(id_);
}

void EngineCall::stopRecord() {
    engine_.stopRecord(id_);
}

std::string EngineCall::invite() {
    return engine_.invite(id_);
}

void EngineCall::dialDtmf(const std::string& digits) {
    engine_.dialDtmf(id_, digits);
}

}  // namespace telvox_core::bridge
