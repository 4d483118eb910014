#pragma once

#include <QLineEdit>
#include <QRegularExpression>
#include <optional>
#include <string>

class QMimeData;

namespace components {

// A one-line field that takes plain text dropped on it and, when given the
// characters it allows, drops every other typed or pasted character.
//
// Only drags that allow copying are taken, as copies. While such a drag is
// over the field its underline (or outline) is 2 px red instead of 1 px
// grey; the focus leaves the frame as it is. A drop
// makes the dragged text the field's whole text, unfiltered, through
// dropped(); text that cannot be read is logged at error level after
// `dropLogPrefix` and changes nothing.
class TextDropField : public QLineEdit {
    Q_OBJECT
public:
    // A line under the text, or a frame all round with corners of 3 px radius.
    enum class Frame { underline, outline };

    explicit TextDropField(std::string dropLogPrefix, QWidget* parent = nullptr, Frame frame = Frame::underline);

    // Typed and pasted text keeps only the characters that match `allowed`.
    void setAllowedCharacters(const QRegularExpression& allowed);
    // Sets the text as it is, past the character filter.
    void setUnfilteredText(const QString& text);

    bool isDropHovering() const { return dropHovering_; }

signals:
    void dropped(const QString& text);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropHovering(bool hovering);
    // The dropped plain text; none when the drag carries none.
    std::optional<QString> readText(const QMimeData& data) const;

    std::string dropLogPrefix_;
    Frame frame_;
    bool dropHovering_ = false;
};

}  // namespace components
