#pragma once

#include <QWidget>
#include <array>

#include "platform/state/scope.h"

class QLabel;
class QStackedWidget;
class QTabBar;

namespace components {
class NotificationBadge;
}

namespace corvala {

class HistoryCallType;

// Which end of the date range a picker changes.
enum class RangeEnd { from, to };

// The history screen: the tabs of all, incoming, outgoing and missed calls
// (the missed tab with the red count of new missed calls), the band with
// the date range whose two dates open a date picker, and one list per tab.
// Showing the missed tab marks every missed call seen. The lists' pagers
// outlive the screen, so coming back shows their entries without a reload.
class HistoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit HistoryScreen(platform::state::Scope& scope, QWidget* parent = nullptr);

    QTabBar& tabs() const { return *tabs_; }
    components::NotificationBadge& missedBadge() const { return *missedBadge_; }
    HistoryCallType& list(int tab) const { return *lists_.at(tab); }
    // "01.05.2024 - 31.05.2024" as shown.
    QString dateBandText() const;
    // Opens the picker of that end of the range: a calendar from 2019-01-01
    // to today in an alert; "Ok" stores the picked day, the order of the
    // two ends left as the user chose.
    void openDatePicker(RangeEnd end);

private:
    platform::state::Scope& scope_;
    QTabBar* tabs_;
    components::NotificationBadge* missedBadge_;
    QLabel* dateBand_;
    QStackedWidget* stack_;
    std::array<HistoryCallType*, 4> lists_{};
};

}  // namespace corvala
