// The open tile's rows: PIN, SIP user name, numbers, e-mail.

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/utils/display_values.h"
#include "app/features/calls/screens/text_or_icon_action.h"
#include "app/features/contacts/screens/contact_menu.h"
#include "app/features/contacts/screens/contact_tile.h"
#include "app/features/contacts/screens/mail_link.h"
#include "app/features/contacts/screens/menu_region.h"
#include "app/ui/components/contact_icons.h"
#include "app/ui/components/copy_icon.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/design.h"

namespace corvala {
namespace {

constexpr int rowHeight = 30;
constexpr int leadingIcon = 20;

class Card : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(styles::DesignStorage::colors().nearWhite());
        painter.drawRoundedRect(QRectF(rect()).adjusted(8, 0, -8, -4), 8, 8);
    }
};

QWidget* divider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, styles::DesignStorage::colors().lightGrey());
    line->setPalette(palette);
    return line;
}

}  // namespace

QWidget* ContactTile::buildRow(const QString& icon, const QString& text, const QString& copied,
                               const std::optional<CallDetails>& details, std::function<void()> onTap,
                               bool menuEnabled) {
    std::function<void(QPoint)> onMenu;
    if (menuEnabled && details) {
        onMenu = [this, details](QPoint at) { openContactMenu(*this, scope_, details, at); };
    }
    auto* row = new MenuRegion(std::move(onMenu), {});
    row->setFixedHeight(rowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 8, 0);
    line->setSpacing(8);
    line->addWidget(new icons::SvgIcon(icons::SvgGenImage(icon), {.width = leadingIcon, .height = leadingIcon}));
    const auto& colours = styles::DesignStorage::colors();
    auto* value = new components::TextOrIconWithAction(scope_, {.details = details.value_or(CallDetails::unknown()),
                                                                .hoverColor = colours.purple(),
                                                                .normalColor = colours.nearBlack(),
                                                                .size = 14,
                                                                .text = text,
                                                                .onTap = std::move(onTap),
                                                                .query = query_});
    value->setObjectName(QStringLiteral("value"));
    line->addWidget(value);
    line->addStretch(1);
    line->addWidget(new components::CopyIcon(copied));
    return row;
}

QWidget* ContactTile::buildBody() {
    auto* body = new Card;
    body->setObjectName(QStringLiteral("body"));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(8, 4, 8, 8);
    rows->setSpacing(0);
    const auto add = [rows](QWidget* row, const char* name, bool dividerAbove) {
        if (dividerAbove) rows->addWidget(divider());
        row->setObjectName(QString::fromLatin1(name));
        rows->addWidget(row);
    };
    if (contact_.pin) {
        const QString pin = QString::number(*contact_.pin);
        const QString dialled = contact_.contactType == ContactType::personal ? "*" + pin : pin;
        add(buildRow(utils::callNumberTypeToImage(CallNumberType::pin).value_or(QString()), pin, dialled,
                     detailsFor(contact_, CallNumberType::pin, dialled.toStdString()), {}, true),
            "row-pin", false);
    }
    if (contact_.name) {
        const QString name = QString::fromStdString(*contact_.name);
        add(buildRow(components::getContactIconInternal(ContactType::domainUsers).path(), name, name,
                     detailsFor(contact_, CallNumberType::sip, *contact_.name), {}, selectable_),
            "row-sip", rows->count() > 0);
    }
    for (const auto& number : contact_.numbers) {
        const QString text = QString::fromStdString(number.number);
        add(buildRow(components::getAddressNumberIcon(number.numberType).path(), text, text,
                     detailsFor(contact_, components::callNumberTypeOf(number.numberType), number.number), {}, true),
            "row-number", rows->count() > 0);
    }
    if (contact_.email && !contact_.email->empty()) {
        const QString email = QString::fromStdString(*contact_.email);
        add(buildRow(icons::IconStorage::x16().pencil().path(), email, email, std::nullopt,
                     [this, email] { openMailTo(scope_, email); }, false),
            "row-email", rows->count() > 0);
    }
    return body;
}

}  // namespace corvala
