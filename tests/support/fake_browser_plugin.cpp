/*
 * Stands in for the browser plugin on the messenger's channels. Each call goes through handle,
 * which records it and then either keeps its result object for answerHeld or replies at once with
 * the told or default answer. A successful createBrowser opens the new browser's channel to the
 * same handler, so its calls land in the same record.
 */
#include "tests/support/fake_browser_plugin.h"

#include <utility>

#include "webpane/host/channel_methods.h"

namespace test_support {

using webpane::channel::eventsOf;
using webpane::channel::ofBrowser;

FakeBrowserPlugin& FakeBrowserPlugin::registerWith(platform::plugins::PluginRegistrar& registrar) {
    auto plugin = std::make_unique<FakeBrowserPlugin>(registrar.messenger());
    // Taken before the move: the registrar owns the object from the next line on, and the
    // reference stays good as long as the registrar keeps it.
    FakeBrowserPlugin& fake = *plugin;
    registrar.addPlugin(std::move(plugin));
    fake.serve(std::string(webpane::channel::global));
    return fake;
}

void FakeBrowserPlugin::answer(const std::string& method, MethodReply reply) {
    answers_[method] = std::move(reply);
}

void FakeBrowserPlugin::hold(const std::string& method) {
    // The entry itself, even while empty, is what marks the method as held. Holding a method twice
    // keeps the results already collected.
    held_[method];
}

void FakeBrowserPlugin::answerHeld(const std::string& method, const MethodReply& reply) {
    // The results are moved out and the hold is lifted before the first reply, so a call made in
    // response to a reply is answered at once and cannot change the list being walked. With
    // nothing held, no reply goes out.
    auto results = std::move(held_[method]);
    held_.erase(method);
    for (const auto& result : results) this->reply(method, reply, *result);
}

void FakeBrowserPlugin::sendEvent(int64_t browserId, const Json& event) {
    messenger_.eventSink(eventsOf(browserId))->success(event);
}

void FakeBrowserPlugin::sendError(int64_t browserId, const std::string& code, const std::string& message) {
    messenger_.eventSink(eventsOf(browserId))->error(code, message);
}

std::vector<std::string> FakeBrowserPlugin::methods() const {
    std::vector<std::string> methods;
    for (const Call& call : calls_) methods.push_back(call.method);
    return methods;
}

std::vector<FakeBrowserPlugin::Call> FakeBrowserPlugin::callsOf(const std::string& method) const {
    std::vector<Call> found;
    for (const Call& call : calls_) {
        if (call.method == method) found.push_back(call);
    }
    return found;
}

void FakeBrowserPlugin::serve(const std::string& channel) {
    // The handler keeps its own copy of the channel name, as it runs long after this call has
    // returned.
    messenger_.setMethodCallHandler(
        channel, [this, channel](const platform::plugins::MethodCall& call,
                                 std::unique_ptr<platform::plugins::MethodResult> result) {
            handle(channel, call, std::move(result));
        });
}

void FakeBrowserPlugin::handle(const std::string& channel, const platform::plugins::MethodCall& call,
                               std::unique_ptr<platform::plugins::MethodResult> result) {
    // Recorded before the hold is looked up, so a test can see a call that is still waiting for
    // its answer.
    calls_.push_back({channel, call.method, call.arguments});
    if (const auto held = held_.find(call.method); held != held_.end()) {
        held->second.push_back(std::move(result));
        return;
    }
    reply(call.method, replyTo(call.method), *result);
}

FakeBrowserPlugin::MethodReply FakeBrowserPlugin::replyTo(const std::string& method) {
    // A told answer comes before the defaults and stays for later calls. For createBrowser it also
    // leaves the id counter alone: after a told 7, the next default id is still 1 if none was
    // given before.
    if (const auto told = answers_.find(method); told != answers_.end()) return told->second;
    if (method == webpane::channel::createBrowser.name) return MethodReply::succeeded(++lastBrowserId_);
    return MethodReply::succeeded(nullptr);
}

void FakeBrowserPlugin::reply(const std::string& method, const MethodReply& reply,
                              platform::plugins::MethodResult& result) {
    switch (reply.kind) {
        case MethodReply::Kind::success:
            // A browser the plugin made serves its own channel from its answer on.
            if (method == webpane::channel::createBrowser.name &&
                (reply.value.is_null() || reply.value.is_number_integer())) {
                // Done before the success goes out, so the caller can use the browser's channel as
                // soon as it learns the id. A null answer serves the channel of id 0; an error
                // opens none.
                serve(ofBrowser(reply.value.is_null() ? 0 : reply.value.get<int64_t>()));
            }
            result.success(reply.value);
            break;
        case MethodReply::Kind::error:
            result.error(reply.errorCode, reply.errorMessage);
            break;
        case MethodReply::Kind::notImplemented:
            result.notImplemented();
            break;
    }
}

}  // namespace test_support
