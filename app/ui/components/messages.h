#pragma once

#include <QString>
#include <QWidget>

namespace components {

// The app makes only error notes.
enum class StaticTextMessageType { error, info };

// A note in the middle of an empty list ("Error loading data"): the
// attention mark for errors, the information mark otherwise, 10 px below it
// the text, centred and plain. Only as large as its content.
class StaticTextMessage : public QWidget {
    Q_OBJECT
public:
    StaticTextMessage(StaticTextMessageType kind, const QString& text, QWidget* parent = nullptr);
};

}  // namespace components
