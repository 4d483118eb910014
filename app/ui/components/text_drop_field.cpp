/*
 * Extends a line edit with a character filter and a drop target. Typed and pasted text goes
 * through the filter, a validator that rewrites the input, while a drop bypasses it. dropEvent
 * does not set the text itself: it emits dropped(), and setUnfilteredText() is the way to put such
 * text in unchanged. Entering, leaving and dropping switch one hover flag, which selects the style
 * sheet.
 */
#include "app/ui/components/text_drop_field.h"

#include <QDropEvent>
#include <QMimeData>
#include <QValidator>
#include <stdexcept>

#include "app/core/logging/app_log.h"
#include "app/ui/styles/design.h"

namespace components {
namespace {

// Keeps the characters that match, the cursor behind the same ones.
class CharacterFilter final : public QValidator {
public:
    CharacterFilter(const QRegularExpression& allowed, QObject* parent) : QValidator(parent), allowed_(allowed) {}

    // Repairs the input instead of refusing it, hence the constant Acceptable; the line edit takes
    // over the changed text and cursor. With digits allowed, "1a2b" and the cursor at 3 become
    // "12" and 2.
    State validate(QString& input, int& position) const override {
        QString kept;
        int keptBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (!allowed_.match(input.at(i)).hasMatch()) continue;
            kept += input.at(i);
            if (i < position) ++keptBeforeCursor;
        }
        input = kept;
        position = keptBeforeCursor;
        return Acceptable;
    }

private:
    QRegularExpression allowed_;
};

QString frameStyle(TextDropField::Frame frame, bool dropHovering) {
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    const QString line = dropHovering ? QStringLiteral("2px solid %1").arg(colours.red().name())
                                      : QStringLiteral("1px solid %1").arg(colours.lightGrey().name());
    if (frame == TextDropField::Frame::underline) {
        return QStringLiteral("QLineEdit { border: none; border-bottom: %1; }").arg(line);
    }
    // The padding takes up the thicker line, so the text does not move.
    const int padding = dropHovering ? 5 : 6;
    // Line and padding add up to 7 px either way: 2 + 5 or 1 + 6.
    return QStringLiteral("QLineEdit { border: %1; border-radius: 3px; padding: %2px; }").arg(line).arg(padding);
}

}  // namespace

TextDropField::TextDropField(std::string dropLogPrefix, QWidget* parent, Frame frame)
    : QLineEdit(parent), dropLogPrefix_(std::move(dropLogPrefix)), frame_(frame) {
    setAcceptDrops(true);
    setStyleSheet(frameStyle(frame_, false));
}

// The group makes the anchors hold for the whole pattern: without it, "a|b" would become "^a|b$",
// with each anchor on one branch only.
void TextDropField::setAllowedCharacters(const QRegularExpression& allowed) {
    // Each character is matched on its own.
    setValidator(new CharacterFilter(QRegularExpression(QStringLiteral("^(?:%1)$").arg(allowed.pattern())), this));
}

void TextDropField::setUnfilteredText(const QString& text) {
    // setText runs the validator too.
    const QValidator* filter = validator();
    // This detaches the filter without deleting it, so the same object can go back afterwards;
    // with no filter set, null goes back.
    setValidator(nullptr);
    setText(text);
    setValidator(filter);
}

void TextDropField::dragEnterEvent(QDragEnterEvent* event) {
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    // As a copy, the drag leaves the source's text in place, where a move could remove it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setDropHovering(true);
}

// Qt sends moves only after dragEnterEvent has accepted the drag, so the copy action is not tested
// again.
void TextDropField::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TextDropField::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropHovering(false);
    event->accept();
}

void TextDropField::dropEvent(QDropEvent* event) {
    // A drop brings no leave event, so the hover frame is reset here, before reading the text can
    // fail.
    setDropHovering(false);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Exceptions must not travel through Qt's event dispatch. The block also covers slots
    // connected directly to dropped(), which run inside the emit.
    try {
        if (const auto text = readText(*event->mimeData())) emit dropped(*text);
    } catch (const std::exception& error) {
        logging::appLog().error(dropLogPrefix_ + error.what());
    }
}

// Reads the raw bytes so that malformed UTF-8 throws, for dropEvent to log, instead of turning
// into replacement characters. When there are no text/plain bytes, Qt's own text() is used.
std::optional<QString> TextDropField::readText(const QMimeData& data) const {
    if (!data.hasText()) return std::nullopt;
    const QByteArray bytes = data.data(QStringLiteral("text/plain"));
    if (bytes.isEmpty()) return data.text();
    if (!bytes.isValidUtf8()) throw std::runtime_error("the text is not UTF-8");
    return QString::fromUtf8(bytes);
}

void TextDropField::setDropHovering(bool hovering) {
    // Applying a style sheet restyles the widget, so an unchanged state is skipped.
    if (dropHovering_ == hovering) return;
    dropHovering_ = hovering;
    setStyleSheet(frameStyle(frame_, hovering));
}

}  // namespace components

#include "moc_text_drop_field.cpp"
