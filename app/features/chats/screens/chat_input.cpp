/*
 * A text field that grows with its content and hands over the trimmed text on Enter or a button
 * click. Both ways lead to submit, and textChanged drives the button's visibility and the height,
 * so clearing the field in submit also hides the button and shrinks the field.
 */
#include "app/features/chats/screens/chat_input.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QToolButton>

namespace corvala {

namespace {
constexpr int maxLines = 5;
}

ChatInput::ChatInput(QWidget* parent)
    : QWidget(parent), field_(new QPlainTextEdit(this)), send_(new QToolButton(this)) {
    field_->setObjectName(QStringLiteral("chatInput"));
    field_->setTabChangesFocus(true);
    field_->installEventFilter(this);
    send_->setText(QStringLiteral("➤"));
    send_->setAutoRaise(true);
    send_->setVisible(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(field_, 1);
    layout->addWidget(send_, 0, Qt::AlignBottom);
    connect(send_, &QToolButton::clicked, this, &ChatInput::submit);
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        send_->setVisible(!field_->toPlainText().trimmed().isEmpty());
        fitHeight();
    });
    fitHeight();
}

void ChatInput::fitHeight() {
    const int lineHeight = field_->fontMetrics().lineSpacing();
    int lines = 0;
    for (QTextBlock block = field_->document()->begin(); block.isValid(); block = block.next()) {
        // Counts wrapped lines, not just paragraphs. A block that is not laid out yet reports 0
        // lines and is taken as one.
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    const int frame = 2 * (field_->frameWidth() + qRound(field_->document()->documentMargin()));
    // With 8 lines the height is that of 5 and the scroll bar may appear; with 2 lines it is that
    // of 2 without a bar.
    field_->setFixedHeight(qBound(1, lines, maxLines) * lineHeight + frame);
    field_->setVerticalScrollBarPolicy(lines > maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool ChatInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            submit();
            // Consuming the key keeps the line break out of the field, even when the text was
            // blank and nothing was sent.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChatInput::submit() {
    const QString text = field_->toPlainText().trimmed();
    if (text.isEmpty()) return;
    // The copy in text was taken before, so listeners get the message while finding the field
    // already empty.
    field_->clear();
    emit sendRequested(text);
}

}  // namespace corvala

#include "moc_chat_input.cpp"
