#pragma once

#include <QString>
#include <QWidget>

#include "app/features/history/screens/history_call_icon.h"
#include "app/ui/icons/svg_icon.h"
#include "nimbo_api/call_history_records.h"

class QLabel;

namespace components {
class SafeTileQueryString;
}

namespace corvala {

// A 12 px grey label of a history row (date, duration, position).
QLabel* historyGreyText(const char* name);

// The closed look of a history row: the direction picture, the party's name
// with the search text marked, the date and duration, and the picture of
// the directory the party came from. The list paints every row through one
// of these, set to the row's entry, so it is never shown itself.
class HistoryRowHeader : public QWidget {
    Q_OBJECT
public:
    explicit HistoryRowHeader(QWidget* parent = nullptr);

    void setEntry(const nimbo::CallHistory& entry, const CallTypeIcon& direction, const QString& query);

private:
    icons::SvgIcon* direction_;
    components::SafeTileQueryString* title_;
    QLabel* date_;
    QLabel* duration_;
    icons::SvgIcon* kind_;
};

}  // namespace corvala
