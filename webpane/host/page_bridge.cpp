#include "webpane/host/page_bridge.h"

#include <QFile>
#include <nlohmann/json.hpp>

namespace webpane::host {

namespace {

// The page may call the function before the channel has answered, even
// while the document is still being parsed. The text goes to the bridge's
// world as the detail of a DOM event, which the worlds share.
constexpr const char* pageSide = R"js(
(function () {
  var eventName = %2;
  window[%1] = function (text) {
    document.dispatchEvent(new CustomEvent(eventName, {detail: String(text)}));
  };
})();
)js";

// A text of more UTF-16 units than bytes allowed has more bytes too, so
// only a shorter one is measured.
constexpr const char* bridgeSide = R"js(
(function () {
  var pending = [];
  var bridge = null;
  function fits(text) {
    return text.length <= %3 && new TextEncoder().encode(text).length <= %3;
  }
  function hand(send) {
    if (bridge) send(bridge); else pending.push(send);
  }
  document.addEventListener(%2, function (event) {
    var text = event.detail;
    if (typeof text !== 'string') return;
    if (fits(text)) hand(function (to) { to.post(text); });
    else hand(function (to) { to.postTooLong(); });
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects[%1];
    pending.splice(0).forEach(function (send) { send(bridge); });
  });
})();
)js";

constexpr const char* messageEvent = "corvala-page-message";

QString jsString(const std::string& text) {
    return QString::fromStdString(nlohmann::json(text).dump());
}

QString webChannelLibrary() {
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(library.readAll());
}

QWebEngineScript documentScript(const QString& name, const QString& source, quint32 world) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

}  // namespace

QList<QWebEngineScript> pageBridgeScripts(const QString& functionName) {
    static const QString library = webChannelLibrary();
    const QString event = jsString(messageEvent);
    return {
        documentScript(QStringLiteral("corvala-page-bridge-bridge"),
                       library + QString::fromLatin1(bridgeSide)
                                     .arg(jsString(PageBridge::channelName), event)
                                     .arg(PageBridge::maxTextBytes),
                       PageBridge::world),
        documentScript(QStringLiteral("corvala-page-bridge-page"),
                       QString::fromLatin1(pageSide).arg(jsString(functionName.toStdString()), event),
                       QWebEngineScript::MainWorld),
    };
}

}  // namespace webpane::host

#include "moc_page_bridge.cpp"
