#include "fake_server.h"

#include <httplib.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

namespace peers::fake_pbx {

namespace {

bool sameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Headers that the HTTP library adds to every request on its own.
bool addedByLibrary(const std::string& name) {
    static const std::set<std::string> added{"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
    return added.contains(name);
}

}  // namespace

FakeServer::FakeServer(const TestCertificates& certificates) : certificates_(certificates) {}

FakeServer::~FakeServer() {
    stop();
}

int FakeServer::bind(const std::string& host, int port) {
    auto server = std::make_unique<httplib::SSLServer>(certificates_.serverCertificate(), certificates_.serverKey());
    if (!server->is_valid()) throw std::runtime_error("cannot set up TLS");
    // Stalled requests each hold a worker, and so does every connection a
    // client left open until the keep-alive time runs out (a test's window
    // that went leaves a few), so there are many more than the usual few.
    server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    server->set_keep_alive_max_count(100);
    // Replies go out at once: otherwise the last segment of a reply waited
    // for the client's delayed acknowledgement, some 40 ms a request.
    server->set_tcp_nodelay(true);
    const auto handler = [this](const httplib::Request& in, httplib::Response& out) { dispatch(in, out); };
    const std::string any = ".*";
    server->Get(any, handler).Post(any, handler).Put(any, handler).Patch(any, handler).Delete(any, handler);
    server->Options(any, handler);
    const int bound = port == 0 ? server->bind_to_any_port(host) : (server->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    servers_.push_back(std::move(server));
    return bound;
}

void FakeServer::start(std::unique_ptr<PbxRoutes> routes, std::function<void()> stopRequested) {
    routes_ = std::move(routes);
    control_ = std::make_unique<ControlRoutes>(*routes_, script_, log_, std::move(stopRequested));
    for (const auto& server : servers_) threads_.emplace_back([raw = server.get()] { raw->listen_after_bind(); });
}

void FakeServer::stop() {
    script_.stop();
    log_.stop();
    for (const auto& server : servers_) server->stop();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

void FakeServer::dispatch(const httplib::Request& in, httplib::Response& out) {
    Request request;
    request.method = in.method;
    const size_t question = in.target.find('?');
    request.path = in.target.substr(0, question);
    request.query = question == std::string::npos ? std::string() : in.target.substr(question + 1);
    for (const auto& [name, value] : in.headers) {
        if (!addedByLibrary(name)) request.headers.emplace_back(name, value);
    }
    request.body = in.body;
    request.listener = in.local_addr + ":" + std::to_string(in.local_port);

    const auto [reply, delivery] = answer(request);
    out.status = reply.status;
    for (const auto& [name, value] : reply.headers) out.headers.emplace(name, value);
    if (delivery.streamed()) {
        sendStreamed(reply, delivery, out);
    } else if (!reply.body.empty() || !reply.contentType.empty()) {
        out.set_content(reply.body, reply.contentType);
    }
}

void FakeServer::sendStreamed(const Reply& reply, const Delivery& delivery, httplib::Response& out) {
    auto body = std::make_shared<const std::string>(reply.body);
    const std::size_t size = std::max(body->size(), static_cast<std::size_t>(delivery.padTo));
    const int trickleMs = delivery.trickleMs;
    // Writes the padded body from `offset` on, in large pieces or, trickling, one byte after a pause.
    auto write = [this, body, size, trickleMs](std::size_t offset, httplib::DataSink& sink) {
        if (trickleMs > 0 && !script_.pause(std::chrono::milliseconds(trickleMs))) return false;
        const std::size_t count = std::min<std::size_t>(trickleMs > 0 ? 1 : 64 * 1024, size - offset);
        std::string piece = offset < body->size() ? body->substr(offset, count) : std::string();
        piece.resize(count, ' ');
        return sink.write(piece.data(), piece.size());
    };
    if (delivery.chunked) {
        out.set_chunked_content_provider(reply.contentType, [write, size](std::size_t offset, httplib::DataSink& sink) {
            if (offset < size) return write(offset, sink);
            sink.done();
            return true;
        });
    } else {
        out.set_content_provider(size, reply.contentType,
                                 [write](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     return write(offset, sink);
                                 });
    }
}

FakeServer::Answer FakeServer::answer(const Request& request) {
    if (request.path.starts_with(ControlRoutes::kPrefix)) return {control_->handle(request), {}};
    // Taken before the request shows in the log, so that a test which sees
    // a stalled request there and releases it cannot be too early.
    const std::optional<ScriptBook::Taken> taken = script_.take(request);
    log_.append(request);
    if (!taken) return {routes_->handle(request), {}};
    if (!script_.wait(*taken)) return {Reply::errors(503, {{"server", "The fake PBX is stopping"}}), {}};
    const ScriptRule& rule = taken->rule;

    Reply reply;
    if (rule.replacesReply()) {
        reply.status = rule.status.value_or(200);
        reply.body = rule.body.value_or("");
        if (!reply.body.empty()) reply.contentType = "application/json";
    } else {
        reply = routes_->handle(request);
    }
    for (const auto& [name, value] : rule.headers) {
        if (sameName(name, "Content-Type")) {
            reply.contentType = value;
        } else {
            reply.headers.emplace_back(name, value);
        }
    }
    return {reply, rule.delivery};
}

}  // namespace peers::fake_pbx
