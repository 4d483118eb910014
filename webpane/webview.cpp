/*
 * Drives one browser through the plugin host: commands go out on a method channel and events come
 * back on an event channel, both named from the id that creation returns. Two shared outcomes mark
 * progress. created_ completes once the channels are open, and creation_ once the first ready
 * status has been handled. Events that arrive during that handling are queued and replayed
 * afterwards. Disposal waits for created_, fails creation_ if it is still pending, and then closes
 * the browser.
 */
#include "webpane/webview.h"

#include <QPointer>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/guarded.h"
#include "platform/core/log_mask.h"
#include "platform/core/outside_json.h"
#include "platform/plugins/method_task.h"
#include "webpane/cursor.h"

namespace webpane {

namespace {

using platform::plugins::callMethod;
using platform::plugins::ChannelEvent;

constexpr std::string_view notCreated = "browser not created yet";

// Needs a string under "type", which dispatch has checked: indexing a const object by a missing
// key is undefined in nlohmann::json.
const Json& field(const Json& event, const char* key) {
    const auto found = event.find(key);
    if (found == event.end()) {
        throw std::invalid_argument("\"" + event["type"].get<std::string>() + "\" event without \"" + key + "\"");
    }
    return *found;
}

[[noreturn]] void wrongKind(const Json& event, const char* key, const char* kind) {
    throw std::invalid_argument("\"" + event["type"].get<std::string>() + "\" event: \"" + key + "\" is not " + kind);
}

// Refuses a number written with a fraction, so 3.0 is an error here and not 3.
int64_t integerOf(const Json& event, const char* key) {
    const Json& value = field(event, key);
    if (!value.is_number_integer()) wrongKind(event, key, "an integer");
    return value.get<int64_t>();
}

// The range check comes before the cast: 2147483648 is refused instead of turning negative.
int intOf(const Json& event, const char* key) {
    const int64_t value = integerOf(event, key);
    if (!std::in_range<int>(value)) wrongKind(event, key, "an integer of 32 bits");
    return static_cast<int>(value);
}

std::string textOf(const Json& event, const char* key) {
    const Json& value = field(event, key);
    if (!value.is_string()) wrongKind(event, key, "a text");
    return value.get<std::string>();
}

bool boolOf(const Json& event, const char* key) {
    const Json& value = field(event, key);
    if (!value.is_boolean()) wrongKind(event, key, "a bool");
    return value.get<bool>();
}

// E{} only picks the enumTableOf overload. A "loadingState" event with value 1 thus gives
// navigationCompleted.
template <typename E>
E enumOf(const Json& event) {
    return enumTableOf(E{}).parseWire(integerOf(event, "value"));
}

// Halves round away from zero: 10.5 becomes 11 and -10.5 becomes -11.
channel::form::Pixels::Value wholePixels(double first, double second) {
    return {std::lround(first), std::lround(second)};
}

channel::BrowserArguments createArguments(bool isHTML, std::string startUrl, BrowserOptions options) {
    return {.startUrl = std::move(startUrl),
            .webMessageFunction = "postToCorvala",
            .isHTML = isHTML,
            .token = std::move(options.token),
            .accessToken = std::move(options.accessToken),
            .allowedOrigins = std::move(options.allowedOrigins),
            .ownProfile = options.ownProfile};
}

// Calls the method through its row and reads the answer in the row's form.
template <typename ArgForm, typename AnswerForm>
QCoro::Task<typename AnswerForm::Value> call(platform::plugins::PluginHost& host, std::string channelName,
                                             channel::Method<ArgForm, AnswerForm> method,
                                             typename ArgForm::Value arg = {}) {
    auto sent = callMethod(host, std::move(channelName), std::string(method.name), method.encodeArg(arg));
    const Json answer = co_await std::move(sent);
    co_return method.decodeAnswer(answer);
}

}  // namespace

CefWebviewController::CefWebviewController(platform::plugins::PluginHost& host, QObject* parent)
    : QObject(parent), host_(host), console_(platform::printLine) {}

// The listener captures this, so it has to come off before the controller goes. Failing the
// outcomes then releases whoever still waits in initialize, ready or dispose. They may be
// completed already, so this relies on Outcome accepting a late fail.
CefWebviewController::~CefWebviewController() {
    if (!eventChannel_.empty()) host_.setEventListener(eventChannel_, nullptr);
    const auto gone = std::make_exception_ptr(std::logic_error("browser controller destroyed"));
    if (created_) created_->fail(gone);
    if (creation_) creation_->fail(gone);
}

QCoro::Task<> CefWebviewController::initialize(bool isHTML, std::string startUrl, BrowserOptions options) {
    if (disposed_ || ready_) co_return;
    // A call made while a creation is pending joins it, and its own arguments are ignored. After a
    // failed creation, isDone is true and the next call starts afresh with new outcomes. The local
    // copy keeps the outcome alive if the controller is destroyed during the wait.
    auto creation = creation_;
    if (!creation || creation->isDone()) {
        startUrl_ = startUrl;
        startIsHTML_ = isHTML;
        created_ = std::make_shared<Outcome>();
        creation = creation_ = std::make_shared<Outcome>();
        co_await createBrowser(createArguments(isHTML, std::move(startUrl), std::move(options)), created_, creation);
    }
    // createBrowser stores its failure in the outcomes instead of throwing, so this is where the
    // caller receives it. On success the wait lasts until the first ready status.
    co_await *creation;
}

QCoro::Task<> CefWebviewController::createBrowser(channel::BrowserArguments arguments, std::shared_ptr<Outcome> created,
                                                  std::shared_ptr<Outcome> creation) {
    const QPointer<CefWebviewController> alive(this);
    try {
        auto asking = call(host_, std::string(channel::global), channel::createBrowser, std::move(arguments));
        const std::int64_t id = co_await std::move(asking);
        // The destructor has already failed both outcomes, so there is nothing left to complete.
        if (!alive) co_return;
        // The channels open before created completes, because dispose reads methodChannel_ as soon
        // as that wait ends.
        openChannels(id);
        created->complete({});
    } catch (...) {
        created->fail(std::current_exception());
        // Both must fail: dispose waits on the first, initialize and ready on the second.
        creation->fail(std::current_exception());
    }
}

void CefWebviewController::openChannels(int64_t browserId) {
    browserId_ = browserId;
    methodChannel_ = channel::ofBrowser(browserId);
    eventChannel_ = channel::eventsOf(browserId);
    host_.setEventListener(eventChannel_, [this](const ChannelEvent& event) { onEvent(event); });
}

// Waits for the creation that is current at the call. As this is a coroutine, the error for a
// missing initialize surfaces when the task is awaited.
QCoro::Task<> CefWebviewController::ready() {
    const auto creation = creation_;
    if (!creation) throw std::logic_error(std::string(notCreated));
    co_await *creation;
}

// The name is empty until the browser's id is known, so a command sent between initialize and the
// plugin's answer fails here.
const std::string& CefWebviewController::methodChannel() const {
    if (methodChannel_.empty()) throw std::logic_error(std::string(notCreated));
    return methodChannel_;
}

// For commands that may go out before the first ready status. After disposal they quietly do
// nothing; before the id is known, the exception from methodChannel comes out of the task. QCoro
// tasks start at once, so disposed_ is checked at the call and not at the await.
template <typename ArgForm>
QCoro::Task<> CefWebviewController::whenNotDisposed(channel::Command<ArgForm> method, typename ArgForm::Value arg) {
    if (disposed_) co_return;
    auto sent = call(host_, methodChannel(), method, std::move(arg));
    co_await std::move(sent);
}

// Commands that come too early are dropped, not queued: setHidden(true) before readiness has no
// effect later.
template <typename ArgForm>
QCoro::Task<> CefWebviewController::whenReady(channel::Command<ArgForm> method, typename ArgForm::Value arg) {
    if (disposed_ || !ready_) co_return;
    auto sent = call(host_, methodChannel(), method, std::move(arg));
    co_await std::move(sent);
}

QCoro::Task<> CefWebviewController::loadUrl(std::string url) {
    return whenNotDisposed(channel::loadUrl, std::move(url));
}

QCoro::Task<> CefWebviewController::loadHTML(std::string html) {
    return whenNotDisposed(channel::loadHTML, std::move(html));
}

QCoro::Task<> CefWebviewController::setToken(std::string token) {
    return whenNotDisposed(channel::setToken, std::move(token));
}

QCoro::Task<> CefWebviewController::getTextSelectionReport() {
    return whenNotDisposed(channel::getTextSelectionReport);
}

QCoro::Task<> CefWebviewController::onDragEnter(std::string text) {
    return whenNotDisposed(channel::onDragEnter, std::move(text));
}

QCoro::Task<> CefWebviewController::onDragOver() { return whenNotDisposed(channel::onDragOver); }

QCoro::Task<> CefWebviewController::onDragLeave() { return whenNotDisposed(channel::onDragLeave); }

QCoro::Task<> CefWebviewController::onDrop() { return whenNotDisposed(channel::onDrop); }

QCoro::Task<> CefWebviewController::_setSize(QSizeF size) {
    return whenNotDisposed(channel::setSize, wholePixels(size.width(), size.height()));
}

QCoro::Task<> CefWebviewController::_setOffset(QPointF offset) {
    return whenNotDisposed(channel::setOffset, wholePixels(offset.x(), offset.y()));
}

// The origin is asked for anew at every call; when the callback gives none, nothing is sent.
QCoro::Task<> CefWebviewController::updateOffset() {
    if (disposed_ || !viewOrigin_) co_return;
    if (const auto origin = viewOrigin_()) co_await _setOffset(*origin);
}

QCoro::Task<> CefWebviewController::executeJavaScript(std::string script) {
    return whenReady(channel::executeJavaScript, std::move(script));
}

QCoro::Task<> CefWebviewController::setHidden(bool hidden) { return whenReady(channel::setHidden, hidden); }

QCoro::Task<> CefWebviewController::paste() { return whenReady(channel::paste); }

// Sends without waiting for answers. Reading methodChannel_ directly is fine here, since ready_ is
// set only after the channels have opened.
void CefWebviewController::focusAndRedirectSystemEvents(bool on) {
    if (disposed_ || !ready_) return;
    for (const auto& method : {channel::setFocus, channel::setCurrent}) {
        platform::plugins::sendMethod(host_, methodChannel_, std::string(method.name), method.encodeArg(on));
    }
}

QCoro::Task<> CefWebviewController::dispose() {
    const auto created = created_;
    if (!created) throw std::logic_error(std::string(notCreated));
    const QPointer<CefWebviewController> alive(this);
    // Waiting for the id lets a browser that is still being created be closed too. If creation
    // failed, its error is thrown here.
    co_await *created;
    // Checked again after the wait: of two dispose calls that waited together, the first sets
    // disposed_ and the second leaves.
    if (!alive || disposed_) co_return;
    disposed_ = true;
    // Releases callers still waiting for readiness, and tells a becomeReady in progress not to set
    // ready_.
    creation_->fail(std::make_exception_ptr(platform::Error("browser disposed before it was ready")));
    auto closing = call(host_, methodChannel_, channel::closeBrowser, true);
    co_await std::move(closing);
}

// While becomeReady waits for the texture, events queue up so that listeners hear of readiness
// first. If a title and then a URL arrive meanwhile, statusChanged(ready) goes out before both.
void CefWebviewController::onEvent(const ChannelEvent& event) {
    if (becomingReady_) {
        heldEvents_.push_back(event);
        return;
    }
    handleEvent(event);
}

// Error events are reported and go no further. What dispatch throws for a malformed event reaches
// platform::guarded together with the channel's name.
void CefWebviewController::handleEvent(const ChannelEvent& event) {
    if (event.isError) {
        platform::reportError(eventChannel_ + ": " + event.errorCode + ": " + event.errorMessage);
        return;
    }
    platform::guarded([&] { dispatch(event.value); }, eventChannel_);
}

void CefWebviewController::dispatch(const Json& event) {
    if (!event.is_object()) throw std::invalid_argument("an event that is not an object");
    const auto type = event.find("type");
    // An event without a text type is ignored, as is one whose type matches no branch below.
    if (type == event.end() || !type->is_string()) return;
    const std::string& kind = type->get_ref<const std::string&>();
    if (kind == "browserEvent") {
        emit browserEvent(enumOf<CefWebviewEvent>(event));
    } else if (kind == "loadingState") {
        const auto state = enumOf<CefPageLoadingState>(event);
        if (state == CefPageLoadingState::navigationCompleted) {
            // Set before the signal, so its listeners can read the result of this load. A missing
            // "failed" counts as success, and inProcess leaves the previous result standing.
            lastLoadFailed_ = event.contains("failed") && boolOf(event, "failed");
        }
        emit loadingStateChanged(state);
    } else if (kind == "textSelectionReport") {
        emit textSelection(textOf(event, "value"));
    } else if (kind == "browserState") {
        onBrowserState(enumOf<CefWebviewStatus>(event));
    } else if (kind == "urlChanged") {
        emit urlChanged(textOf(event, "value"));
    } else if (kind == "popupShow") {
        const bool show = boolOf(event, "value");
        // On hiding, the old rectangle is cleared before listeners are told. On showing, the
        // rectangle comes with a separate popupSize event.
        if (!show) emit popupRect(std::nullopt);
        emit showPopup(show);
    } else if (kind == "popupSize") {
        emit popupRect(CefRect{.x = intOf(event, "x"),
                               .y = intOf(event, "y"),
                               .width = intOf(event, "width"),
                               .height = intOf(event, "height")});
    } else if (kind == "titleChanged") {
        emit titleChanged(textOf(event, "value"));
    } else if (kind == "cursorChanged") {
        onCursorChanged(textOf(event, "value"));
    } else if (kind == "showContextMenu") {
        emit showContextMenu(true);
    } else if (kind == "webMessage") {
        onWebMessage(textOf(event, "value"));
    } else if (kind == "webMessageTooLong") {
        emit webMessageError("the page's message is larger than " + std::to_string(kMaxPageMessageBytes) +
                             " bytes; the page kept it");
    }
}

// A ready status that finds creation_ pending is not emitted here; becomeReady emits it later.
// Once creation_ is done, ready is passed on like the other statuses.
void CefWebviewController::onBrowserState(CefWebviewStatus status) {
    if (status == CefWebviewStatus::ready && creation_ && !creation_->isDone()) {
        // The task is dropped, so nobody would see an exception from it; becomeReady therefore
        // catches and reports its own.
        becomeReady();
        return;
    }
    emit statusChanged(status);
}

// The first ready status: the popup texture is known and the ready flag set
// before anyone hears of the status.
QCoro::Task<> CefWebviewController::becomeReady() {
    const QPointer<CefWebviewController> alive(this);
    const auto creation = creation_;
    // Copied because the catch block may need the name after the controller is gone.
    const std::string channel = methodChannel_;
    // Set before the first suspension, so no event can slip past the queue.
    becomingReady_ = true;
    try {
        console_("webpane " + (startIsHTML_ ? std::string() : platform::maskUrl(startUrl_)) +
                 " initialization completed");
        auto asking = call(host_, channel, channel::petTexture);
        const std::int64_t texture = co_await std::move(asking);
        if (!alive) co_return;
        popupTextureId_ = texture;
        // dispose may have failed the outcome during the wait; ready_ then stays false.
        if (!creation->isDone()) {
            // The flag comes first, so commands that need readiness already work in listeners of
            // readyChanged and in code resumed by the outcome.
            ready_ = true;
            emit readyChanged(true);
            creation->complete({});
        }
        emit statusChanged(CefWebviewStatus::ready);
    } catch (...) {
        // A failure before completion leaves creation_ pending, so another ready status tries
        // again. The held events are still released below.
        platform::reportException(std::current_exception(), channel + " petTexture");
    }
    // Listeners of the signals above may have deleted the controller.
    if (!alive) co_return;
    becomingReady_ = false;
    // A held event can itself be a ready status that starts another becomeReady. The loop then
    // stops and leaves the rest to that run.
    while (!becomingReady_ && !heldEvents_.empty()) {
        const ChannelEvent event = std::move(heldEvents_.front());
        heldEvents_.pop_front();
        handleEvent(event);
    }
}

void CefWebviewController::onCursorChanged(const std::string& name) {
    const WebCursor cursor = webCursorByName(name);
    console_("webview cursorChanged -> " + std::string(cursor.name) + " !!!!");
    emit cursorChanged(cursor.shape);
}

// Text from a page is parsed under a byte limit, and a parse failure becomes a webMessageError
// signal. Valid JSON is not enough: "[1]" parses but is turned down because it is not an object.
void CefWebviewController::onWebMessage(const std::string& text) {
    Json message;
    try {
        message = platform::parseOutsideJson<Json>(text, kMaxPageMessageBytes);
    } catch (const platform::OutsideJsonError& error) {
        emit webMessageError(error.notJson() ? std::string("the page's message is not JSON")
                                             : std::string("the page's message is ") + error.what());
        return;
    }
    if (!message.is_object()) {
        emit webMessageError("the page's message is not a JSON object");
    } else {
        emit webMessage(message);
    }
}

// Uses the global channel, so it needs no controller and no browser id.
QCoro::Task<> shutdownCEF(platform::plugins::PluginHost& host) {
    auto ending = call(host, std::string(channel::global), channel::shutdown);
    co_await std::move(ending);
}

}  // namespace webpane

#include "moc_webview.cpp"
