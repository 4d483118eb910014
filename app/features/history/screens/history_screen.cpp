/*
 * Assembles the history screen and ties its widgets to state kept in the scope. Data runs both
 * ways: a chosen tab and a picked date are written to providers, while labels, missed count and
 * date band are filled by watches on providers. The lists get just the scope and their call type,
 * so a new date range reaches them through shared state and not from here. Tabs, call types and
 * lists share one order, so an index means the same in each.
 */
#include "app/features/history/screens/history_screen.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "app/features/history/screens/history_call_type.h"
#include "app/features/history/state/history_view_state.h"
#include "app/features/history/state/missing_calls.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"
#include "app/ui/components/badges.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

// The position is the tab number. Changing the order would put a list under another tab's label
// and part the missed calls from the badge, which sits on tab 3.
constexpr std::array kinds = {CallType::all, CallType::inc, CallType::out, CallType::missing};

// The target becomes the href, which linkActivated hands back on a click, so it tells which date
// was chosen. All three values go into one arg() call, so a percent sign in one isn't taken for a
// placeholder.
QString link(const QString& target, const std::string& day, const QColor& colour) {
    return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3</a>")
        .arg(target, colour.name(), QString::fromStdString(day));
}

}  // namespace

HistoryScreen::HistoryScreen(platform::state::Scope& scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("history"));
    const auto& colours = styles::DesignStorage::colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);
    // The labels stay empty until the watch on textsProvider fills them. The tabs must exist
    // before it runs, as setTabText() ignores an index without a tab.
    for (int tab = 0; tab < 4; ++tab) tabs_->addTab(QString());
    // The badge rides at the end of the missed tab's label.
    auto* anchor = new QWidget;
    anchor->setFixedSize(2, 16);
    missedBadge_ = new components::NotificationBadge(false, QStringLiteral("0"), anchor, {.top = -6, .end = -16},
                                                     colours.red());
    // The tab bar becomes the badge's parent here and places it with the tab.
    tabs_->setTabButton(3, QTabBar::RightSide, missedBadge_);
    column->addWidget(tabs_);

    dateBand_ = styles::plainLabel();
    dateBand_->setObjectName(QStringLiteral("dateBand"));
    dateBand_->setFixedHeight(30);
    dateBand_->setAlignment(Qt::AlignCenter);
    // The two dates are HTML links, so the label must read its text as rich text.
    dateBand_->setTextFormat(Qt::RichText);
    dateBand_->setAutoFillBackground(true);
    QPalette band = dateBand_->palette();
    band.setColor(QPalette::Window, colours.lightGrey());
    dateBand_->setPalette(band);
    connect(dateBand_, &QLabel::linkActivated, this, [this](const QString& target) {
        // The band holds just the links "from" and "to", so anything that isn't "from" means the
        // end of the range.
        openDatePicker(target == QLatin1String("from") ? RangeEnd::from : RangeEnd::to);
    });
    column->addWidget(dateBand_);

    // The pages are added in the order of kinds, so the tab index can be used as the stack index
    // directly.
    stack_ = new QStackedWidget;
    for (std::size_t tab = 0; tab < kinds.size(); ++tab) {
        lists_[tab] = new HistoryCallType(scope_, kinds[tab]);
        stack_->addWidget(lists_[tab]);
    }
    column->addWidget(stack_, 1);

    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const auto& texts = ref.watch(textsProvider);
        tabs_->setTabText(0, texts.historyAll());
        tabs_->setTabText(1, texts.historyIncoming());
        tabs_->setTabText(2, texts.historyOutgoing());
        tabs_->setTabText(3, texts.historyMissing());
    });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const int missed = ref.watch(missingCallsProvider);
        missedBadge_->setText(QString::number(missed));
        // Comes after the new text, since a count going from 9 to 10 changes the room the badge
        // needs.
        components::refitTabHeader(*tabs_, kMissedHistoryTab, QTabBar::RightSide, *missedBadge_);
        missedBadge_->setBadgeVisible(missed != 0);
    });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const HistoryDateTexts& dates = ref.watch(historyDateFormattedFilterProvider);
        const QColor purple = styles::DesignStorage::colors().purple();
        dateBand_->setText(link(QStringLiteral("from"), dates.from, purple) + QStringLiteral(" - ") +
                           link(QStringLiteral("to"), dates.to, purple));
    });
    // Listens to the stored tab and not to the tab bar, so the missed calls are also cleared when
    // other code sets the tab. An empty optional equals no number, so having no tab chosen clears
    // nothing.
    platform::state::listen(this, scope_, historyTabProvider, [this](const std::optional<int>& tab) {
        if (tab == kMissedHistoryTab) scope_.notifier(missingCallsProvider)->removeAllMissing();
    });
    // Connected only after the tabs are added: the first addTab() makes tab 0 current and emits
    // currentChanged, which would otherwise overwrite the stored tab while the screen is being
    // built.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        // The list is switched before the tab is stored, so whatever listens to historyTabProvider
        // finds the right list in front.
        stack_->setCurrentIndex(tab);
        scope_.set(historyTabProvider, tab);
    });
}

// The label's text is HTML; going through a document fragment drops the link tags and leaves the
// two dates and the dash.
QString HistoryScreen::dateBandText() const { return QTextDocumentFragment::fromHtml(dateBand_->text()).toPlainText(); }

void HistoryScreen::openDatePicker(RangeEnd end) {
    // This copy only sets the day the calendar starts on; storing the result works on the range as
    // it is by then.
    const HistoryDateRange range = scope_.read(historyDateFilterProvider);
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("datePicker"));
    calendar->setDateRange(QDate(2019, 1, 1), todayOnTheClock());
    // The calendar moves a day outside its range to the nearest limit, so a stored day after today
    // opens as today.
    calendar->setSelectedDate(end == RangeEnd::from ? range.from : range.to);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setMinimumSize(300, 220);
    // The OK handler uses this screen, so the alert must not outlive it; closeWith(this) ties the
    // two together.
    components::simpleAlert(*this, scope_.read(corvala::textsProvider), components::AlertKind::none, QString(), std::nullopt,
                            {.cancelButton = true,
                             .content = calendar,
                             .onOk = [this, end, calendar] {
                                 // The day is read when OK is pressed, so clicking around in the
                                 // calendar and then cancelling changes nothing.
                                 const QDate picked = calendar->selectedDate();
                                 // The update gets the current range and replaces one end: with
                                 // 01.05 to 31.05 stored, picking 10.05 for "from" gives 10.05 to
                                 // 31.05. A change made to the other end while the picker was open
                                 // is kept.
                                 scope_.update(historyDateFilterProvider, [end, picked](HistoryDateRange range) {
                                     (end == RangeEnd::from ? range.from : range.to) = picked;
                                     return range;
                                 });
                             }})
        .closeWith(this);
}

}  // namespace corvala

#include "moc_history_screen.cpp"
