#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWebEngineScript>

namespace webpane::host {

// The one object of a page's web channel. Its post is the only way from a
// page into the app; whoever listens decides whether a text is taken.
class PageBridge final : public QObject {
    Q_OBJECT

public:
    // The name the bridge's script finds it under.
    static constexpr const char* channelName = "corvalaBridge";
    // The world of the bridge's channel and script: a world of its own, so
    // the page's scripts cannot reach the channel and only texts that passed
    // the bridge's checks cross to the app.
    static constexpr QWebEngineScript::ScriptWorldId world = QWebEngineScript::ApplicationWorld;
    // The longest text that crosses, in bytes of UTF-8; longer ones stay in
    // the page.
    static constexpr int maxTextBytes = 64 * 1024;

    using QObject::QObject;

    Q_INVOKABLE void post(const QString& text) { emit posted(text); }
    // The page posted a text longer than maxTextBytes, which stayed there.
    Q_INVOKABLE void postTooLong() { emit postedTooLong(); }

signals:
    void posted(const QString& text);
    void postedTooLong();
};

// The scripts that every main-frame document runs at its creation: in the
// page's world `window[functionName](text)`, which hands the text to the
// bridge's world; there qwebchannel.js and the hand-over, which keeps texts
// longer than maxTextBytes in the page (the bridge only hears that one was
// posted) and holds what is posted before the channel is up until it is.
QList<QWebEngineScript> pageBridgeScripts(const QString& functionName);

}  // namespace webpane::host
