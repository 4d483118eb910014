#include <QCoreApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/components/badges.h"
#include "app/components/buttons.h"
#include "app/components/copy_icon.h"
#include "app/components/elided_label.h"
#include "app/components/hover_container.h"
#include "app/components/safe_string_with_query.h"
#include "app/components/spinlib.h"
#include "app/components/status.h"
#include "app/icons/icon_storage.h"
#include "app/icons/svg_icon.h"
#include "app/instance/instance_handles.h"
#include "app/styles/design.h"
#include "scenes.h"

namespace tour {
namespace {

using styles::DesignStorage;

QLabel* caption(const QString& shown) {
    auto* label = new QLabel(shown);
    label->setFont(DesignStorage::textStyles().medium12());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesignStorage::colors().grey());
    label->setPalette(palette);
    return label;
}

QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 16) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* part : widgets) layout->addWidget(part);
    layout->addStretch();
    return widget;
}

QWidget* badged(bool visible, const QString& text) {
    auto* icon = new icons::SvgIcon(icons::IconStorage::x16().main_menu_user(), {.height = 24});
    return new components::NotificationBadge(visible, text, icon, {.top = -6, .end = -10},
                                             DesignStorage::colors().red());
}

QWidget* swatch(const QColor& colour) {
    auto* chip = new QLabel;
    chip->setFixedSize(44, 14);
    chip->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #E7E7E9; border-radius: 3px;")
                            .arg(colour.name(QColor::HexRgb)));
    return chip;
}

QWidget* presenceSwatches() {
    const char* words[] = {"online",      "op_talking", "op_connected", "op_alerting", "op_aftercall", "op_break",
                           "op_outbound", "op_away",    "busy",         "offline",     "lunch"};
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    const QString headings[] = {QStringLiteral("word"), QStringLiteral("colour"), QStringLiteral("darkened"),
                                QStringLiteral("lightened")};
    for (int column = 0; column < 4; ++column) grid->addWidget(caption(headings[column]), 0, column);
    int line = 1;
    for (const char* word : words) {
        auto* name = new QLabel(QLatin1String(word));
        name->setFont(DesignStorage::textStyles().regular12());
        grid->addWidget(name, line, 0);
        grid->addWidget(swatch(components::pjStatusToColor(word)), line, 1);
        grid->addWidget(swatch(components::getStatusColor(word)), line, 2);
        grid->addWidget(swatch(components::getStatusColor(word, false)), line, 3);
        ++line;
    }
    grid->setColumnStretch(4, 1);
    auto* widget = new QWidget;
    widget->setLayout(grid);
    return widget;
}

}  // namespace

QWidget* componentsSmall(ScreenFixture& fixture) {
    const styles::BaseColors& colors = DesignStorage::colors();
    using components::SafeTileQueryString;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);

    column->addWidget(caption(QStringLiteral("Badges: hidden, \"3\", \"120\"; spinners")));
    column->addWidget(
        row({badged(false, QStringLiteral("7")), badged(true, QStringLiteral("3")), badged(true, QStringLiteral("120")),
             new components::ThreeBounce, new components::CircularProgress(24)}));

    column->addWidget(caption(QStringLiteral("Copy icon")));
    column->addWidget(row({new SafeTileQueryString({}, QStringLiteral("+7 900 123-45-67")),
                           new components::CopyIcon(QStringLiteral("+7 900 123-45-67"))},
                          0));

    column->addWidget(caption(QStringLiteral("Highlighted query: Latin, Cyrillic, hostile, cut")));
    column->addWidget(new SafeTileQueryString(QStringLiteral("an"), QStringLiteral("Ivan Ivanov, Anastasia Zhdanova")));
    column->addWidget(new SafeTileQueryString(QStringLiteral("ив"), QStringLiteral("Иван Иванович Ивашкин")));
    column->addWidget(
        new SafeTileQueryString(QStringLiteral("img"), QStringLiteral("<b>x</b><img src=/etc/hostname>")));
    auto* cut = new SafeTileQueryString(QStringLiteral("kon"),
                                        QStringLiteral("Konstantinopolsky Konstantin Konstantinovich, sales"));
    cut->setMaximumWidth(240);
    column->addWidget(cut);

    column->addWidget(caption(QStringLiteral("Plain: 12 px, grey, hostile, cut")));
    column->addWidget(new SafeTileQueryString({}, QStringLiteral("Irina Volkova · Ирина Волкова"), {.fontSize = 12}));
    column->addWidget(new SafeTileQueryString({}, QStringLiteral("101"), {.unselectedTextColor = colors.grey()}));
    column->addWidget(new SafeTileQueryString({}, QStringLiteral("<b>x</b><img src=/etc/hostname>")));
    auto* elided = new components::ElidedLabel(QStringLiteral("Отдел междугородной связи, второй этаж, кабинет 214"));
    elided->setMaximumWidth(240);
    column->addWidget(elided);

    column->addWidget(caption(QStringLiteral("Reload button; circle buttons: enabled, disabled; hover")));
    auto* disabled = new components::CircleIconButton(icons::IconStorage::x16().reload(), colors.green(), 32);
    disabled->setEnabled(false);
    auto* hovered = new components::HoverContainer(colors.nearWhite(), 4);
    auto* hoverLayout = new QHBoxLayout(hovered);
    hoverLayout->addWidget(new QLabel(fixture.scope().read(corvala::textsProvider).menuHistory()));
    QEnterEvent enter(QPointF(8, 8), QPointF(8, 8), QPointF(8, 8));
    QCoreApplication::sendEvent(hovered, &enter);
    column->addWidget(row({new components::ReloadButton(fixture.scope(), [] {}),
                           new components::CircleIconButton(icons::IconStorage::x16().reload(), colors.green(), 32),
                           disabled, hovered}));

    column->addWidget(caption(QStringLiteral("Presence colours")));
    column->addWidget(presenceSwatches());
    column->addStretch();
    return content;
}

}  // namespace tour
