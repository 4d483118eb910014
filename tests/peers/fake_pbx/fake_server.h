#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control_routes.h"
#include "pbx_routes.h"
#include "request_log.h"
#include "script_book.h"
#include "test_certificates.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace peers::fake_pbx {

// The HTTPS listeners of the fake and what every request passes through:
// control endpoints first, then the request log, the test's rules and the
// PBX routes.
class FakeServer {
public:
    explicit FakeServer(const TestCertificates& certificates);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Binds one more listener; port 0 picks a free one. Returns the port.
    int bind(const std::string& host, int port);
    // Serves on every bound listener until stop(). `stopRequested` is what the
    // control endpoint's stop calls.
    void start(std::unique_ptr<PbxRoutes> routes, std::function<void()> stopRequested);
    void stop();

private:
    struct Answer {
        Reply reply;
        Delivery delivery;
    };
    void dispatch(const httplib::Request& in, httplib::Response& out);
    Answer answer(const Request& request);
    void sendStreamed(const Reply& reply, const Delivery& delivery, httplib::Response& out);

    const TestCertificates& certificates_;
    std::vector<std::unique_ptr<httplib::SSLServer>> servers_;
    std::vector<std::thread> threads_;
    std::unique_ptr<PbxRoutes> routes_;
    std::unique_ptr<ControlRoutes> control_;
    ScriptBook script_;
    RequestLog log_;
};

}  // namespace peers::fake_pbx
