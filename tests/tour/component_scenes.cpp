/*
 * Collects the small shared components on one page, each group under a caption naming the cases it
 * shows. Widgets are created directly in the state to be seen: hidden or long badges, a disabled
 * button, a container that has been told the pointer entered it, texts too wide for their limit.
 * Colours come from the design storage and translated labels from the fixture's scope. A table of
 * presence words and their colours closes the page.
 */
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/session/instance/instance_handles.h"
#include "app/ui/components/badges.h"
#include "app/ui/components/buttons.h"
#include "app/ui/components/copy_icon.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/components/hover_container.h"
#include "app/ui/components/safe_string_with_query.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/components/status.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/design.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {

using styles::DesignStorage;

namespace {

// Puts a badge on the same user icon each time, so the samples differ only in visibility and
// count. The negative top and end offsets push the badge past the icon's edges.
QWidget* badged(bool visible, const QString& count) {
    auto* icon = new icons::SvgIcon(icons::IconStorage::x16().main_menu_user(), {.height = 24});
    return new components::NotificationBadge(visible, count, icon, {.top = -6, .end = -10},
                                             DesignStorage::colors().red());
}

QWidget* presenceSwatches() {
    const QSize swatchSize(44, 14);
    // Raw presence words, operator states as well as general ones. Adding a word here adds a table
    // row without further changes.
    const char* words[] = {"online",      "op_talking", "op_connected", "op_alerting", "op_aftercall", "op_break",
                           "op_outbound", "op_away",    "busy",         "offline",     "lunch"};
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    const QString headings[] = {QStringLiteral("word"), QStringLiteral("colour"), QStringLiteral("darkened"),
                                QStringLiteral("lightened")};
    for (int column = 0; column < 4; ++column) grid->addWidget(caption(headings[column]), 0, column);
    // Row 0 holds the headings, so the 11 words fill rows 1 to 11. A row gives the word and then
    // three colours for it: the plain one, and getStatusColor() with its default argument and with
    // false.
    int line = 1;
    for (const char* word : words) {
        grid->addWidget(
            text(QLatin1String(word), DesignStorage::textStyles().regular12(), DesignStorage::colors().nearBlack()),
            line, 0);
        grid->addWidget(chip(components::pjStatusToColor(word), swatchSize), line, 1);
        grid->addWidget(chip(components::getStatusColor(word), swatchSize), line, 2);
        grid->addWidget(chip(components::getStatusColor(word, false), swatchSize), line, 3);
        ++line;
    }
    // The empty fifth column takes the spare width and keeps the swatches next to their words.
    grid->setColumnStretch(4, 1);
    return page(grid);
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
             new components::ThreeBounce, new components::CircularProgress(24)},
            16));

    column->addWidget(caption(QStringLiteral("Copy icon")));
    column->addWidget(row({new SafeTileQueryString({}, QStringLiteral("+7 900 123-45-67")),
                           new components::CopyIcon(QStringLiteral("+7 900 123-45-67"))},
                          0));

    column->addWidget(caption(QStringLiteral("Highlighted query: Latin, Cyrillic, hostile, cut")));
    // "an" occurs four times here: three times in small letters and once as the start of
    // "Anastasia", so the line shows both repeated matches and how case is treated.
    column->addWidget(new SafeTileQueryString(QStringLiteral("an"), QStringLiteral("Ivan Ivanov, Anastasia Zhdanova")));
    // The query is in small letters, while the text has it three times with a capital first
    // letter; this checks case matching outside ASCII.
    column->addWidget(new SafeTileQueryString(QStringLiteral("ив"), QStringLiteral("Иван Иванович Ивашкин")));
    column->addWidget(
        new SafeTileQueryString(QStringLiteral("img"), QStringLiteral("<b>x</b><img src=/etc/hostname>")));
    auto* cut = new SafeTileQueryString(QStringLiteral("kon"),
                                        QStringLiteral("Konstantinopolsky Konstantin Konstantinovich, sales"));
    // The limit is narrower than the text, so it has to be cut while the query is highlighted.
    // "Kon" starts each of the three names, so matches lie both near the start and towards the
    // cut.
    cut->setMaximumWidth(240);
    column->addWidget(cut);

    column->addWidget(caption(QStringLiteral("Plain: 12 px, grey, hostile, cut")));
    column->addWidget(new SafeTileQueryString({}, QStringLiteral("Irina Volkova · Ирина Волкова"), {.fontSize = 12}));
    column->addWidget(new SafeTileQueryString({}, QStringLiteral("101"), {.unselectedTextColor = colors.grey()}));
    // The same markup with no query, since text without a highlight must be shown literally as
    // well.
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
    // A still scene has no pointer moving over it, so the container is handed an enter event
    // directly. sendEvent() delivers it before returning, which is why an event on the stack will
    // do.
    QEnterEvent enter(QPointF(8, 8), QPointF(8, 8), QPointF(8, 8));
    QCoreApplication::sendEvent(hovered, &enter);
    column->addWidget(row(
        {new components::ReloadButton(fixture.scope().read(corvala::textsProvider).buttonReload(), [] {}),
         new components::CircleIconButton(icons::IconStorage::x16().reload(), colors.green(), 32), disabled, hovered},
        16));

    column->addWidget(caption(QStringLiteral("Presence colours")));
    column->addWidget(presenceSwatches());
    column->addStretch();
    return content;
}

}  // namespace tour
