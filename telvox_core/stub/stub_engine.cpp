/*
 * Implements the engine interface in memory. makeEngine builds a StubEngine on the caller's event
 * sink, and its single endpoint, created with it, reports ready from inside init. Account and
 * setting methods of the engine share one mutex; the endpoint pointer is const and is returned
 * without it.
 */
#include "telvox_core/stub/stub_engine.h"

#include "telvox_core/model/aud_dev_manager.h"
#include "telvox_core/model/vid_dev_manager.h"
#include "telvox_core/runtime/event_sink.h"

namespace telvox_core::stub {
namespace {

class StubEndpoint final : public model::Endpoint {
public:
    explicit StubEndpoint(EventSink& events) : events_(events) {}

    void init(const std::string&, const std::string&) override { events_.endpointReady(); }
    void libRegisterThread(const std::string&) override { threadRegistered = true; }
    bool libIsThreadRegistered() override { return threadRegistered; }
    std::shared_ptr<model::AudDevManager> audDevManager() override { return audio_; }
    std::shared_ptr<model::VidDevManager> vidDevManager() override { return video_; }

private:
    // One flag per thread, so registering a thread says nothing about the others; being static, it
    // is shared by every StubEndpoint.
    static thread_local bool threadRegistered;
    // Held by reference: the sink must outlive the endpoint, which callers may keep alive beyond
    // the engine.
    EventSink& events_;
    const std::shared_ptr<model::AudDevManager> audio_ = std::make_shared<model::AudDevManager>();
    const std::shared_ptr<model::VidDevManager> video_ = std::make_shared<model::VidDevManager>();
};

thread_local bool StubEndpoint::threadRegistered = false;

class StubAccount final : public model::Account {
public:
    explicit StubAccount(int32_t id) : id_(id) {}
    int32_t getId() override { return id_; }
    bool isValid() override { return true; }
    AccountInfo getInfo() override {
        AccountInfo info;
        info.id = id_;
        return info;
    }

private:
    const int32_t id_;
};

}  // namespace

StubEngine::StubEngine(EventSink& events) : endpoint_(std::make_shared<StubEndpoint>(events)) {}

std::shared_ptr<model::Endpoint> StubEngine::makeEndpoint() {
    return endpoint_;
}

std::shared_ptr<model::Endpoint> StubEngine::clientEndpoint() {
    return endpoint_;
}

bool StubEngine::isAutoRecord() {
    const std::lock_guard lock(mutex_);
    return autoRecord_;
}

void StubEngine::setAutoRecord(bool enabled) {
    const std::lock_guard lock(mutex_);
    autoRecord_ = enabled;
}

std::string StubEngine::recordsPath() {
    const std::lock_guard lock(mutex_);
    return recordsPath_;
}

void StubEngine::setRecordsPath(const std::string& path) {
    const std::lock_guard lock(mutex_);
    recordsPath_ = path;
}

std::shared_ptr<model::Account> StubEngine::makeAccount() {
    const std::lock_guard lock(mutex_);
    auto account = std::make_shared<StubAccount>(nextAccountId_);
    // The map holds only a weak reference, so the caller's pointer keeps the account alive. Ids
    // count up from 0 and are not reused: the first two accounts get 0 and 1.
    accounts_[nextAccountId_++] = account;
    return account;
}

std::shared_ptr<model::Account> StubEngine::lookupAccount(int32_t id) {
    const std::lock_guard lock(mutex_);
    const auto it = accounts_.find(id);
    // Null for an id never given out and equally for an account whose last owner has let go, since
    // lock() then yields an empty pointer.
    return it == accounts_.end() ? nullptr : it->second.lock();
}

}  // namespace telvox_core::stub

namespace telvox_core::model {

std::unique_ptr<Engine> makeEngine(EventSink& events) {
    return std::make_unique<stub::StubEngine>(events);
}

}  // namespace telvox_core::model
