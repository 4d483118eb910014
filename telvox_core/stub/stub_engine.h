#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "telvox_core/model/engine.h"

namespace telvox_core::stub {

// Stands in for the SIP engine until it exists: one endpoint that reports
// itself ready as soon as it is started, remembers which threads registered
// and the engine-wide values it is given, and accounts that can be looked up
// by id. It places no calls and has no devices.
class StubEngine final : public model::Engine {
public:
    explicit StubEngine(EventSink& events);

    std::shared_ptr<model::Endpoint> makeEndpoint() override;
    std::shared_ptr<model::Endpoint> clientEndpoint() override;
    bool isAutoRecord() override;
    void setAutoRecord(bool enabled) override;
    std::string recordsPath() override;
    void setRecordsPath(const std::string& path) override;

    std::shared_ptr<model::Account> makeAccount() override;
    std::shared_ptr<model::Account> lookupAccount(int32_t id) override;

private:
    const std::shared_ptr<model::Endpoint> endpoint_;
    std::mutex mutex_;
    std::map<int32_t, std::weak_ptr<model::Account>> accounts_;
    int32_t nextAccountId_ = 0;
    bool autoRecord_ = false;
    std::string recordsPath_;
};

}  // namespace telvox_core::stub
