#pragma once

#include <QObject>
#include <QString>

namespace webpane::host {

// The one object of a page's web channel. Its post is the only way from a
// page into the app; whoever listens decides whether a text is taken.
class PageBridge final : public QObject {
    Q_OBJECT

public:
    // The name the page's script finds it under.
    static constexpr const char* channelName = "corvalaBridge";

    using QObject::QObject;

    Q_INVOKABLE void post(const QString& text) { emit posted(text); }

signals:
    void posted(const QString& text);
};

// The script that every main-frame document runs at its creation:
// qwebchannel.js and then `window[functionName](text)`, which hands texts to
// the bridge and keeps those posted before the channel is up until it is.
QString pageBridgeScript(const QString& functionName);

}  // namespace webpane::host
