#include "webpane/host/page_bridge.h"

#include <QFile>
#include <nlohmann/json.hpp>

namespace webpane::host {

namespace {

// The page may call the function before the channel has answered, even
// while the document is still being parsed.
constexpr const char* bootstrap = R"js(
(function () {
  var pending = [];
  var deliver = null;
  window[%1] = function (text) {
    text = String(text);
    if (deliver) deliver(text); else pending.push(text);
  };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects[%2];
    deliver = function (text) { bridge.post(text); };
    pending.splice(0).forEach(deliver);
  });
})();
)js";

QString jsString(const std::string& text) {
    return QString::fromStdString(nlohmann::json(text).dump());
}

QString webChannelLibrary() {
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(library.readAll());
}

}  // namespace

QString pageBridgeScript(const QString& functionName) {
    static const QString library = webChannelLibrary();
    return library + QString::fromLatin1(bootstrap).arg(jsString(functionName.toStdString()),
                                                         jsString(PageBridge::channelName));
}

}  // namespace webpane::host
