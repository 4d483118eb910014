#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class QToolButton;

namespace corvala {

// The message field, 1 to 5 lines high, with its send button: Enter sends,
// Shift+Enter breaks the line, the button shows while the trimmed text is not empty.
// Its owner gives the placeholder and the button's tooltip in the window's language.
class ChatInput : public QWidget {
    Q_OBJECT
public:
    explicit ChatInput(QWidget* parent = nullptr);

    QPlainTextEdit& field() { return *field_; }
    QToolButton& sendButton() { return *send_; }

signals:
    // The trimmed, non-empty text; the field is already empty.
    void sendRequested(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit();
    void fitHeight();

    QPlainTextEdit* field_;
    QToolButton* send_;
};

}  // namespace corvala
