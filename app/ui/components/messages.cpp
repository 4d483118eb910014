/*
 * Stacks an icon above a wrapping text label in the constructor and leaves the painting to those
 * child widgets.
 */
#include "app/ui/components/messages.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/plain_text.h"

namespace components {

StaticTextMessage::StaticTextMessage(StaticTextMessageType kind, const QString& text, QWidget* parent)
    : QWidget(parent) {
    const icons::x16x16& set = icons::IconStorage::x16();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The column is already installed on this widget, so adding the icon and the label makes them
    // its children, destroyed with it.
    column->addWidget(
        new icons::SvgIcon(kind == StaticTextMessageType::error ? set.message_attention() : set.message_info(), {}),
        0, Qt::AlignHCenter);
    auto* label = styles::plainLabel();
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter);
    // A longer translation wraps instead of being cut at both ends.
    label->setWordWrap(true);
    column->addWidget(label, 0, Qt::AlignHCenter);
    // Maximum makes the size hint the upper limit, so layouts do not stretch the note.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

}  // namespace components

#include "moc_messages.cpp"
