/*
 * Builds three pages that show the app's look: one row per listed colour, a sample of each listed
 * text style in two scripts, and a column of standard controls in various states. Colours and
 * fonts are read from DesignStorage when a page is built, so a changed value shows here by itself,
 * while the names and notes beside them are plain strings kept by hand. The first two pages hand
 * their layout to page(); the controls page owns its layout from the start and takes much of its
 * wording from the fixture's scope.
 */
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/session/instance/instance_handles.h"
#include "app/ui/styles/brand_theme.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/text_field.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {

using styles::DesignStorage;

QWidget* designColours(ScreenFixture&) {
    const styles::BaseColors& colors = DesignStorage::colors();
    const styles::BaseTextStyles& textStyles = DesignStorage::textStyles();
    // Nothing ties the strings to the accessor, so a renamed colour needs its label changed by
    // hand and a new one needs its own row in the table.
    struct Swatch {
        const char* name;
        QColor colour;
        const char* use;
    };
    const Swatch swatches[] = {
        {"orange", colors.orange(), "brand primary, held call, after-call work"},
        {"purple", colors.purple(), "brand secondary, selection, tabs"},
        {"grey", colors.grey(), "disabled, secondary text, away and offline"},
        {"lightGrey", colors.lightGrey(), "lines and underlines"},
        {"nearBlack", colors.nearBlack(), "main text, check marks"},
        {"darkBlue", colors.darkBlue(), "online, in conversation, scroll bars"},
        {"red", colors.red(), "badges, warnings, recording, hang-up"},
        {"green", colors.green(), "make call, accept, confirmed"},
        {"darkSlate", colors.darkSlate(), "app bar, operator panel, sign-in"},
        {"nearWhite", colors.nearWhite(), "number buttons, search field"},
        {"lightGreen", colors.lightGreen(), "queue badge, all queues empty"},
        {"leafGreen", colors.leafGreen(), "a campaign call's success"},
        {"signalRed", colors.signalRed(), "a ringing call's row"},
        {"yellow", colors.yellow(), "away and busy badges"},
        {"blue", colors.blue(), "unread mark and selection in a chat"},
        {"paleBlue", colors.paleBlue(), "links in chat bubbles"},
        {"nightBlue", colors.nightBlue(), "the chat window's bar"},
        {"midGrey", colors.midGrey(), "the player's times"},
        {"silver", colors.silver(), "a switched-off star"},
        {"white", colors.white(), "text on colour, light surfaces"},
        {"black", colors.black(), "text on light surfaces, backdrops"},
    };
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // Grid row of the current swatch; after the loop it equals the number of swatches, here 21,
    // and so names the first unused row.
    int line = 0;
    for (const auto& [name, colour, use] : swatches) {
        grid->addWidget(chip(colour, QSize(36, 36)), line, 0);
        grid->addWidget(text(QLatin1String(name), textStyles.medium14(), colors.nearBlack()), line, 1);
        // HexRgb gives #RRGGBB and leaves out alpha, so a translucent colour would read like its
        // opaque twin; pure white prints as #FFFFFF.
        grid->addWidget(text(colour.name(QColor::HexRgb).toUpper(), textStyles.regular12(), colors.grey()), line, 2);
        grid->addWidget(text(QLatin1String(use), textStyles.regular12(), colors.nearBlack()), line, 3);
        ++line;
    }
    // Spare width goes to the notes in column 3, and spare height to the empty row below the last
    // swatch (row 21 after rows 0 to 20), so the table stays packed at the top.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(line, 1);
    return page(grid);
}

QWidget* designTextStyles(ScreenFixture&) {
    const styles::BaseTextStyles& textStyles = DesignStorage::textStyles();
    const QColor ink = DesignStorage::colors().nearBlack();
    struct Style {
        const char* name;
        QFont font;
    };
    const Style all[] = {
        {"medium22: 22 px, 500", textStyles.medium22()},   {"medium14: 14 px, 500", textStyles.medium14()},
        {"regular14: 14 px, 400", textStyles.regular14()}, {"medium12: 12 px, 500", textStyles.medium12()},
        {"regular12: 12 px, 400", textStyles.regular12()}, {"regular10: 10 px, 400", textStyles.regular10()},
    };
    auto* column = new QVBoxLayout;
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    for (const auto& [name, font] : all) {
        column->addSpacing(8);
        column->addWidget(caption(QLatin1String(name)));
        column->addWidget(text(QStringLiteral("Orvanta Nimbo: brown fox, 0123456789"), font, ink));
        // Both lines share one font and ink, so a fallback font for Cyrillic or a clipped mark
        // over ё or й stands out against the Latin line above.
        column->addWidget(text(QStringLiteral("Орванта НИМБО: ёжик в тумане, 0123456789"), font, ink));
    }
    column->addStretch();
    return page(column);
}

QWidget* themeControls(ScreenFixture& fixture) {
    const l10n::CorvalaLocalizations texts = fixture.scope().read(corvala::textsProvider);
    const styles::BaseColors& colors = DesignStorage::colors();
    auto* controls = new QWidget;
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    column->addWidget(caption(QStringLiteral("Buttons: raised, disabled; outlined on a dark strip")));
    auto* disabled = new QPushButton(texts.cancel());
    disabled->setEnabled(false);
    column->addWidget(row({new QPushButton(texts.loginAuth()), new QPushButton(texts.ok()), disabled}));
    auto* outlined = new QPushButton(texts.cancel());
    styles::setOutlined(*outlined, true);
    auto* outlinedDisabled = new QPushButton(texts.transfer());
    styles::setOutlined(*outlinedDisabled, true);
    outlinedDisabled->setEnabled(false);
    QWidget* strip = row({new QPushButton(texts.ok()), outlined, outlinedDisabled});
    // A plain widget fills no background by default; with auto-fill on it is painted in the
    // palette's Window colour, which is why that role is the one changed. The palette is copied,
    // edited and set back, since palette() gives only a const reference.
    strip->setAutoFillBackground(true);
    QPalette dark = strip->palette();
    dark.setColor(QPalette::Window, colors.darkSlate());
    strip->setPalette(dark);
    strip->layout()->setContentsMargins(16, 12, 16, 12);
    column->addWidget(strip);

    column->addWidget(caption(QStringLiteral("Tabs")));
    auto* tabs = new QTabBar;
    tabs->setExpanding(true);
    tabs->addTab(texts.menuAddressBook());
    tabs->addTab(texts.menuHistory());
    tabs->addTab(texts.dndDoNotDisturb());
    column->addWidget(tabs);

    column->addWidget(caption(QStringLiteral("Progress bar at 40 %")));
    auto* progress = new QProgressBar;
    // The default range is 0 to 100, so the value is also the percentage.
    progress->setValue(40);
    column->addWidget(progress);

    column->addWidget(caption(QStringLiteral("Line edits: empty, filled, focused, disabled")));
    auto* empty = new QLineEdit;
    empty->setPlaceholderText(texts.loginDomain());
    auto* filled = new QLineEdit(QStringLiteral("example.test"));
    auto* focused = new QLineEdit(QStringLiteral("101"));
    auto* disabledEdit = new QLineEdit(texts.loginPassword());
    disabledEdit->setEnabled(false);
    for (QLineEdit* edit : {empty, filled, focused, disabledEdit}) column->addWidget(edit);
    // Asked for only after the edit sits in the page. If the window is not active yet, Qt
    // remembers the request and gives the edit focus once it is.
    focused->setFocus();

    column->addWidget(caption(QStringLiteral("Check boxes: off, on, disabled off, disabled on")));
    auto* boxes = new QGridLayout;
    boxes->setContentsMargins(0, 0, 0, 0);
    // The two bits of state pick the look: the low one checks the box and sets the column, the
    // high one disables it and sets the row. State 3, for example, is checked and disabled at row
    // 1, column 1.
    for (int state = 0; state < 4; ++state) {
        auto* box = new QCheckBox(texts.loginRemember());
        box->setChecked(state % 2 == 1);
        box->setEnabled(state < 2);
        boxes->addWidget(box, state / 2, state % 2);
    }
    column->addWidget(page(boxes));

    column->addWidget(caption(QStringLiteral("Text fields: resting label, floating label")));
    auto* name = new styles::TextField(texts.callThemeName());
    auto* user = new styles::TextField(texts.loginUsername());
    user->lineEdit().setText(QStringLiteral("101"));
    column->addWidget(name);
    column->addWidget(user);

    column->addWidget(caption(QStringLiteral("Scroll bar")));
    auto* list = new QListWidget;
    for (int line = 1; line <= 12; ++line) list->addItem(texts.dialTotalCalls(line));
    // Twelve rows cannot fit in 64 pixels at a readable font size, so the list overflows and has
    // something to scroll.
    list->setFixedHeight(64);
    column->addWidget(list);
    column->addStretch();
    return controls;
}

}  // namespace tour
