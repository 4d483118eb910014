#pragma once

#include "telvox_core/model/account.h"

namespace telvox::engine {
class Engine;
}

namespace telvox_core::bridge {

// One account of the engine, by its id; an account made before the engine ran
// has the id -1 and does nothing.
class EngineAccount final : public model::Account {
public:
    EngineAccount(telvox::engine::Engine& engine, int32_t id) : engine_(engine), id_(id) {}

    int32_t getId() override { return id_; }
    bool isValid() override;
    void configure(const std::string& config) override;
    void modifyConfig(const std::string& config) override;
    AccountInfo getInfo() override;
    void setRegistration(bool renew) override;
    void setOnlineStatus(const PresenceStatus& status) override;
    void subscribeTask(const std::string& uri, const std::string& event, bool subscribe) override;
    void clearBuddies() override;
    void sendMessage(const std::string& destination, const SendInstantMessageParam& param) override;

private:
    telvox::engine::Engine& engine_;
    const int32_t id_;
};

}  // namespace telvox_core::bridge
