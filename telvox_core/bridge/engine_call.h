#pragma once

#include "telvox_core/model/call.h"

namespace telvox::engine {
class Engine;
}

namespace telvox_core::bridge {

// One call of the engine, by its id (ids are never reused); a call made
// before the engine ran has the id -1 and does nothing.
class EngineCall final : public model::Call {
public:
    EngineCall(telvox::engine::Engine& engine, int32_t id) : engine_(engine), id_(id) {}

    int32_t id() const { return id_; }

    void newCall(const std::string& uri, const CallOpParam& param) override;
    void answer(const CallOpParam& param) override;
    void hangup(const CallOpParam& param) override;
    void reinvite(const CallOpParam& param) override;
    void setHold(const CallOpParam& param) override;
    void mute(bool mute) override;
    void xfer(const std::string& destination, const CallOpParam& param) override;
    void transfer(const std::shared_ptr<model::Call>& destination, const CallOpParam& param) override;
    void startRecord() override;
    void stopRecord() override;
    std::string invite() override;
    void dialDtmf(const std::string& digits) override;

private:
    telvox::engine::Engine& engine_;
    const int32_t id_;
};

}  // namespace telvox_core::bridge
