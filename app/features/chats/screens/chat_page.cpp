/*
 * Builds a chat window's page and connects its widgets to the conversation held in the state
 * scope. User actions go from the bar, the input and the view to the conversation; its state comes
 * back through the watch, which rebuilds the rows in refresh. The first show places the view at
 * the bottom and then glides up to the unread row if there is one. Text that is too long is cut
 * while it is being typed, so the check happens before anything is sent.
 */
#include "app/features/chats/screens/chat_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/features/chats/screens/chat_input.h"
#include "app/features/chats/screens/chat_text.h"
#include "app/features/chats/screens/chat_view.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"
#include "app/ui/components/buttons.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"
#include "platform/state/scope.h"

namespace corvala {

namespace {

constexpr int barHeight = 50;

}  // namespace

ChatPage::ChatPage(std::string chatId, platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent),
      chatId_(std::move(chatId)),
      scope_(scope),
      view_(new ChatView(this)),
      input_(new ChatInput(this)),
      emptyText_(styles::plainLabel({}, this)) {
    const auto texts = scope.read(textsProvider);
    const QString name = QString::fromStdString(conversation().contact().displayName);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(barHeight);
    // A plain QWidget does not paint its palette's window colour unless this is on, and the bar
    // would lose its background.
    bar->setAutoFillBackground(true);
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, colours.nightBlue());
    barPalette.setColor(QPalette::WindowText, colours.white());
    bar->setPalette(barPalette);
    auto* call = new components::CircleIconButton(icons::IconStorage::vardim().call(), Qt::transparent, 36, 16, bar);
    auto* remove = new components::CircleIconButton(icons::IconStorage::x16().delete_(), Qt::transparent, 36, 16, bar);
    // The window's own close control, as on a system without a title bar.
    auto* close = new components::CircleIconButton(icons::IconStorage::x16().cross(), Qt::transparent, 36, 16, bar);
    call->setImageColour(colours.white());
    remove->setImageColour(colours.white());
    close->setImageColour(colours.white());
    close->setObjectName(QStringLiteral("chatCloseButton"));
    close->setToolTip(texts.chatCloseWindow());
    call->setObjectName(QStringLiteral("chatCallButton"));
    remove->setObjectName(QStringLiteral("chatDeleteButton"));
    callButton_ = call;
    deleteButton_ = remove;
    closeButton_ = close;
    auto* title = styles::plainLabel(texts.chatWithName(name), bar);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colours.white().name()));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    barLayout->addWidget(call);
    barLayout->addWidget(title, 1);
    barLayout->addWidget(remove);
    barLayout->addWidget(close);

    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    emptyText_->setText(texts.youHaveNoMessagesFromName(name));
    auto* body = new QWidget(this);
    auto* stack = new QStackedLayout(body);
    // StackAll shows the stacked widgets together instead of just the current one, which leaves it
    // to refresh to decide which of the two is visible.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(emptyText_);
    stack->addWidget(view_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body, 1);
    layout->addWidget(input_);
    input_->field().setPlaceholderText(texts.chatMessagePlaceholder());
    input_->sendButton().setToolTip(texts.chatSendMessage());
    // Focus given to the page lands in the text field, so typing can start without a click.
    setFocusProxy(&input_->field());

    connect(call, &QAbstractButton::clicked, this, [this] { conversation().call(); });
    connect(remove, &QAbstractButton::clicked, this, &ChatPage::askToDelete);
    connect(close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    connect(input_, &ChatInput::sendRequested, this, [this](const QString& text) { conversation().send(text); });
    connect(&input_->field(), &QPlainTextEdit::textChanged, this, &ChatPage::keepWithinLimit);
    connect(view_, &ChatView::messageSeen, this, [this](const std::string& id) {
        // The view reports only an id while the conversation needs the whole message, so it is
        // looked up in the current state. An id that has left the list meanwhile is ignored.
        for (const auto& message : conversation().state().shown) {
            if (message.messageForUI.id == id) return conversation().messageSeen(message.messageForUI);
        }
    });
    connect(view_, &ChatView::oldestEndReached, this, [this] { conversation().oldestEndReached(); });
    // This is the page's one path from state to widgets: actions such as send or deleteChat do not
    // touch the view directly but show up when the watched state changes.
    platform::state::watch(this, scope, [this](platform::state::Ref& ref) {
        refresh(ref.watch(chatConversationProvider(chatId_)));
    });
}

// Asked from the scope on each use rather than kept as a pointer, so callers should not store the
// reference either.
ChatConversation& ChatPage::conversation() const { return *scope_.notifier(chatConversationProvider(chatId_)); }

void ChatPage::refresh(const ChatConversationState& state) {
    // The rows are built anew from the full list on each change. The unread mark comes from the
    // value fixed at opening, so reading on does not move that row.
    view_->showRows(chatRows(state.shown, conversation().me().id, conversation().lastReadAtOpening()));
    emptyText_->setVisible(state.shown.empty());
    view_->setVisible(!state.shown.empty());
}

void ChatPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends show events again, for example when a minimised window is restored. Without this
    // guard each of them would throw away the user's scroll position and start the unread
    // animation again.
    if (opened_) return;
    opened_ = true;
    input_->field().setFocus();
    view_->scrollToBottom();
    // The delay lets the view settle at the bottom first; the timer is bound to this page, so it
    // does not fire once the page is gone.
    if (view_->unreadRow()) QTimer::singleShot(styles::animationMs(150), this, &ChatPage::scrollToUnread);
}

void ChatPage::scrollToUnread() {
    const auto row = view_->unreadRow();
    // Asked again, as the rows may have been replaced between the timer's start and now.
    if (!row) return;
    QScrollBar* bar = view_->verticalScrollBar();
    // The target is measured by really scrolling there, reading the bar and going back. If the bar
    // stands at 900 and the row's place is 400, the value jumps to 400, returns to 900 and is then
    // animated from 900 to 400, all before the next repaint.
    const int before = bar->value();
    view_->scrollTo(view_->rows().index(*row), QAbstractItemView::PositionAtTop);
    const int target = bar->value();
    bar->setValue(before);
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(styles::animationMs(250));
    // No start value is given, so the animation begins at the bar's current value; that is why the
    // old position was restored above.
    animation->setEndValue(target);
    // The rows above may still change their heights while the layout goes on.
    connect(animation, &QAbstractAnimation::finished, view_, [view = view_, row = *row] { view->holdAtTop(row); });
    // The animation deletes itself when it ends, so no pointer to it is kept.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChatPage::keepWithinLimit() {
    QPlainTextEdit& field = input_->field();
    const auto cut = chat_text::cutTooLong(field.toPlainText());
    if (!cut) return;
    // Emits textChanged, so this method runs again, nested, on the shortened text before the next
    // line is reached.
    field.setPlainText(*cut);
    // setPlainText leaves the cursor at the start; without this the next typed character would
    // land before the text.
    field.moveCursor(QTextCursor::End);
    // Further typing at the limit keeps cutting the text but does not stack a second alert on the
    // open one.
    if (tooLong_ && tooLong_->isOpen()) return;
    const auto texts = scope_.read(textsProvider);
    tooLong_ = components::simpleAlert(*this, scope_.read(corvala::textsProvider), components::AlertKind::error, texts.chatMessageError(),
                                       texts.chatMessageIsTooLong());
}

void ChatPage::askToDelete() {
    const auto texts = scope_.read(textsProvider);
    // Nothing is deleted here: deleteChat runs only from the alert's OK, and cancelling leaves the
    // chat as it is.
    components::simpleAlert(*this, scope_.read(corvala::textsProvider), components::AlertKind::info, texts.deleteChat(),
                            texts.chatDeletionApprove(),
                            {.cancelButton = true, .onOk = [this] { conversation().deleteChat(); }})
        .closeWith(this);
}

}  // namespace corvala

#include "moc_chat_page.cpp"
