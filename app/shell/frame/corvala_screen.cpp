/*
 * Lays out the page column and the details panel in one row and keeps the keyboard focus where the
 * page can use it. The watch on isDetailsPanelHidden drives showPanel, which switches the layout
 * between its two forms. Separately, the application's focus changes feed lastFocus_, and the
 * event filter on the column uses it when the pointer enters.
 */
#include "app/shell/frame/corvala_screen.h"

#include <QApplication>
#include <QHBoxLayout>

#include "app/session/window/details_panel.h"
#include "app/shell/frame/details_page.h"
#include "app/ui/styles/design.h"
#include "platform/overlays/context_menu_host.h"
#include "platform/router/page_stack_view.h"
#include "platform/state/bind.h"

namespace corvala {

CorvalaScreen::CorvalaScreen(platform::state::Scope& scope, platform::router::PageStackView& column,
                             QWidget* parent)
    : QWidget(parent), column_(column) {
    auto* content = new QWidget;
    columnBox_ = new QWidget(content);
    border_ = new QWidget(columnBox_);
    border_->setFixedWidth(1);
    border_->setAutoFillBackground(true);
    QPalette line = border_->palette();
    line.setColor(QPalette::Window, styles::DesignStorage::colors().lightGrey());
    border_->setPalette(line);
    auto* columnLayout = new QHBoxLayout(columnBox_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(&column_, 1);
    columnLayout->addWidget(border_);
    details_ = new DetailsPage(scope, content);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(columnBox_, 1);
    row->addWidget(details_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new platform::overlays::ContextMenuHost(content, this));

    column_.installEventFilter(this);
    // Only widgets inside the column are remembered, so clicking into the panel leaves the page's
    // last focus intact for focusPage.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && column_.isAncestorOf(now)) lastFocus_ = now;
    });
    platform::state::watch(this, scope,
                           [this](platform::state::Ref& ref) { showPanel(!ref.watch(isDetailsPanelHidden)); });
}

void CorvalaScreen::showPanel(bool shown) {
    details_->setVisible(shown);
    border_->setVisible(shown);
    if (shown) {
        // The fixed width includes the 1 px line: 409 leaves 408 for the page. It sets both the
        // minimum and the maximum, so the other branch has to lift both.
        columnBox_->setFixedWidth(columnWidth);
    } else {
        columnBox_->setMinimumWidth(0);
        columnBox_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

bool CorvalaScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &column_ && event->type() == QEvent::Enter) focusPage();
    return QWidget::eventFilter(watched, event);
}

void CorvalaScreen::focusPage() {
    const QWidget* focus = QApplication::focusWidget();
    if (focus && column_.isAncestorOf(focus)) return;
    QWidget* page = column_.currentPage();
    if (!page) return;
    // The remembered widget may have been deleted, which empties the QPointer, may belong to a
    // page other than the current one, or may be hidden; the page itself takes the focus then.
    QWidget* target = lastFocus_ && page->isAncestorOf(lastFocus_) && lastFocus_->isVisible() ? lastFocus_.data() : page;
    target->setFocus(Qt::MouseFocusReason);
}

}  // namespace corvala

#include "moc_corvala_screen.cpp"
