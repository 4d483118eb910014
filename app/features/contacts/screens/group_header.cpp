#include "app/features/contacts/screens/group_header.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "app/features/calls/screens/text_or_icon_action.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/screens/contact_decorations.h"
#include "app/features/contacts/screens/contact_menu.h"
#include "app/features/contacts/screens/message.h"
#include "app/ui/components/safe_string_with_query.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

constexpr int nameMaxWidth = 250;

}  // namespace

NewGroupMessage::NewGroupMessage(platform::state::Scope& scope, const ContactGroup& group, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    platform::state::watch(this, scope, [this, row, &scope, users = GroupUserIds::of(group)](platform::state::Ref& ref) {
        const std::int64_t count = ref.watch(contactGroupUnreadMessagesProvider(users));
        while (QLayoutItem* item = row->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (count > 0) {
            row->addWidget(new MessagesDisplay(scope, static_cast<int>(count), {}));
        }
        setVisible(count > 0);
    });
}

GroupHeader::GroupHeader(platform::state::Scope& scope, const ContactGroup& group, const QString& query,
                         bool selectable, bool open, std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), scope_(scope), look_(lookOf(group)), selectable_(selectable), open_(open),
      onClick_(std::move(onClick)) {
    if (!selectable_ && group.groupPin) menuCall_ = CallDetails::group(group);
    const auto& colours = styles::DesignStorage::colors();
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (!selectable_) setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    if (selectable_) {
        row->addWidget(new icons::SvgIcon(icons::IconStorage::x32().r_user_group(), {.height = 32}));
    } else {
        row->addWidget(new icons::SvgIcon(icons::IconStorage::x16().main_menu_user_group(), {.height = 16}));
    }
    name_ = new components::SafeTileQueryString(query, QString::fromStdString(group.displayName));
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaximumWidth(nameMaxWidth);
    row->addWidget(name_);
    if (!selectable_) {
        auto* members = styles::plainLabel(QString::number(group.childNum));
        members->setObjectName(QStringLiteral("members"));
        QPalette palette = members->palette();
        palette.setColor(QPalette::WindowText, colours.grey());
        members->setPalette(palette);
        row->addWidget(members);
        row->addWidget(new NewGroupMessage(scope, group));
        if (group.groupPin) {
            auto* pin = new TextOrIconWithAction(
                scope, {.details = CallDetails::group(group),
                        .hoverColor = colours.purple(),
                        .normalColor = colours.nearBlack(),
                        .size = 14,
                        .text = QString::number(*group.groupPin)});
            pin->setObjectName(QStringLiteral("pin"));
            row->addWidget(pin);
        }
        row->addStretch(1);
        auto* chevron = new TurningArrow(open_);
        chevron_ = chevron;
        row->addWidget(chevron);
    } else {
        row->addStretch(1);
    }
}

GroupHeader::Look GroupHeader::lookOf(const ContactGroup& group) {
    return {.id = group.id,
            .contactType = group.contactType,
            .displayName = group.displayName,
            .childNum = group.childNum,
            .domainName = group.domainName,
            .groupPin = group.groupPin,
            .users = GroupUserIds::of(group)};
}

bool GroupHeader::rebind(const ContactGroup& group, const QString& query, bool open, std::function<void()> onClick) {
    if (lookOf(group) != look_) return false;
    name_->setQuery(query);
    onClick_ = std::move(onClick);
    setOpen(open);
    return true;
}

void GroupHeader::setOpen(bool open) {
    open_ = open;
    if (chevron_) chevron_->setOpen(open);
}

void GroupHeader::mousePressEvent(QMouseEvent* event) { event->accept(); }

void GroupHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) {
        platform::guarded(onClick_, "GroupHeader");
    }
}

void GroupHeader::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (!menuCall_) return;
    platform::guarded([&] { openContactMenu(*this, scope_, *menuCall_, event->globalPos()); },
                      "GroupHeader menu");
}

}  // namespace corvala

#include "moc_group_header.cpp"
