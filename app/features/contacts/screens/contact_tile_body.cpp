// The open tile's rows: PIN, SIP user name, numbers, e-mail.

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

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

std::vector<ContactTile::BodyRow> ContactTile::bodyRows() const {
    std::vector<BodyRow> rows;
    if (contact_.pin) {
        const QString pin = QString::number(*contact_.pin);
        const QString dialled = contact_.contactType == ContactType::personal ? "*" + pin : pin;
        rows.push_back({"row-pin", utils::callNumberTypeToImage(CallNumberType::pin).value_or(QString()), pin, dialled,
                        detailsFor(contact_, CallNumberType::pin, dialled.toStdString()), {}, true});
    }
    if (contact_.name) {
        const QString name = QString::fromStdString(*contact_.name);
        rows.push_back({"row-sip", components::getContactIconInternal(ContactType::domainUsers).path(), name, name,
                        detailsFor(contact_, CallNumberType::sip, *contact_.name), {}, selectable_});
    }
    for (const auto& number : contact_.numbers) {
        const QString text = QString::fromStdString(number.number);
        rows.push_back({"row-number", components::getAddressNumberIcon(number.numberType).path(), text, text,
                        detailsFor(contact_, components::callNumberTypeOf(number.numberType), number.number), {},
                        true});
    }
    if (contact_.email && !contact_.email->empty()) {
        const QString email = QString::fromStdString(*contact_.email);
        rows.push_back({"row-email", icons::IconStorage::x16().pencil().path(), email, email, std::nullopt,
                        [this, email] { openMailTo(scope_, email); }, false});
    }
    return rows;
}

TextOrIconAction ContactTile::rowAction(const BodyRow& row) const {
    const auto& colours = styles::DesignStorage::colors();
    return {.details = row.details.value_or(CallDetails::unknown()),
            .hoverColor = colours.purple(),
            .normalColor = colours.nearBlack(),
            .size = 14,
            .text = row.text,
            .onTap = row.onTap,
            .query = query_};
}

std::function<void(QPoint)> ContactTile::rowMenu(const BodyRow& row) {
    if (!row.menuEnabled || !row.details) return {};
    return [this, details = row.details](QPoint at) { openContactMenu(*this, scope_, details, at); };
}

ContactTile::BodyRowWidgets ContactTile::buildRow(const BodyRow& row) {
    auto* region = new MenuRegion(rowMenu(row), {});
    region->setObjectName(QString::fromLatin1(row.name));
    region->setFixedHeight(rowHeight);
    auto* line = new QHBoxLayout(region);
    line->setContentsMargins(16, 0, 8, 0);
    line->setSpacing(8);
    auto* icon = new icons::SvgIcon(icons::SvgGenImage(row.icon), {.width = leadingIcon, .height = leadingIcon});
    line->addWidget(icon);
    auto* value = new TextOrIconWithAction(scope_, rowAction(row));
    value->setObjectName(QStringLiteral("value"));
    line->addWidget(value);
    line->addStretch(1);
    auto* copy = new components::CopyIcon(row.copied);
    line->addWidget(copy);
    return {row.name, region, icon, value, copy};
}

QWidget* ContactTile::buildBody() {
    auto* body = new Card;
    body->setObjectName(QStringLiteral("body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(0);
    bodyRows_.clear();
    for (const BodyRow& row : bodyRows()) {
        if (!bodyRows_.empty()) column->addWidget(divider());
        bodyRows_.push_back(buildRow(row));
        column->addWidget(bodyRows_.back().region);
    }
    return body;
}

bool ContactTile::rebindBody() {
    const std::vector<BodyRow> rows = bodyRows();
    const bool sameKinds = std::ranges::equal(rows, bodyRows_, [](const BodyRow& row, const BodyRowWidgets& shown) {
        return std::string_view(row.name) == shown.name;
    });
    if (!sameKinds) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bodyRows_[i].region->setOnMenu(rowMenu(rows[i]));
        bodyRows_[i].icon->setImage(icons::SvgGenImage(rows[i].icon));
        bodyRows_[i].value->setAction(rowAction(rows[i]));
        bodyRows_[i].copy->setText(rows[i].copied);
    }
    return true;
}

}  // namespace corvala
