/*
 * Builds the widget from which the headers of history rows are painted: pictures at both ends, the
 * title above date and duration between them. The constructor makes the widgets and the layout
 * once with placeholder content, and setEntry() swaps the content for each row, so one instance
 * can serve a whole list.
 */
#include "app/features/history/screens/history_row_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/core/utils/display_values.h"
#include "app/features/history/screens/history_party.h"
#include "app/ui/components/contact_icons.h"
#include "app/ui/components/safe_string_with_query.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"

namespace corvala {

// The label is made without a parent here; callers put it into a layout, which gives it one. The
// name becomes the object name, by which the label can be found.
QLabel* historyGreyText(const char* name) {
    auto* label = styles::plainLabel();
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(styles::DesignStorage::textStyles().regular12());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, styles::DesignStorage::colors().grey());
    label->setPalette(palette);
    return label;
}

// Both pictures start as the unknown one, so the size hint, which the delegate reads before any
// entry is set, already has room for them.
HistoryRowHeader::HistoryRowHeader(QWidget* parent)
    : QWidget(parent),
      direction_(new icons::SvgIcon(icons::IconStorage::x16().number_unknown(), {.width = 16, .height = 16})),
      title_(new components::SafeTileQueryString(QString(), QString())), date_(historyGreyText("date")),
      duration_(historyGreyText("duration")),
      kind_(new icons::SvgIcon(icons::IconStorage::x16().number_unknown(), {.height = 16})) {
    // Keeps the widget off the screen even if it is told to show; it is only rendered into a
    // pixmap.
    setAttribute(Qt::WA_DontShowOnScreen);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(12);
    row->addWidget(direction_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setObjectName(QStringLiteral("title"));
    texts->addWidget(title_);
    auto* subtitle = new QHBoxLayout;
    subtitle->setSpacing(5);
    subtitle->addWidget(date_);
    subtitle->addWidget(duration_);
    // The stretch takes the spare width, so date and duration stay together at the left.
    subtitle->addStretch(1);
    texts->addLayout(subtitle);
    // The texts take all spare width, which pushes the directory picture to the right edge and
    // keeps it in one column from row to row.
    row->addLayout(texts, 1);
    kind_->setObjectName(QStringLiteral("kind"));
    row->addWidget(kind_);
}

// Sets each part on every call, because the widget still holds the values of the row painted
// before.
void HistoryRowHeader::setEntry(const nimbo::CallHistory& entry, const CallTypeIcon& direction, const QString& query) {
    direction_->setImage(direction.image);
    // The options are passed as one set, so the size is given again along with the colour.
    direction_->setOptions({.color = direction.colour, .width = 16, .height = 16});
    title_->setQuery(query);
    title_->setText(historyTitle(entry.abonent));
    // The date is parsed from the entry's text and formatted anew, while the duration below is
    // shown just as the entry has it.
    date_->setText(utils::formatDate(utils::historyDateStringToDate(QString::fromStdString(entry.dateTime))));
    duration_->setText(QString::fromStdString(entry.duration));
    kind_->setImage(components::getContactIconInternal(historyContactType(entry.abonent)));
}

}  // namespace corvala

#include "moc_history_row_header.cpp"
