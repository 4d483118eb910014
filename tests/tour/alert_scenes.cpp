/*
 * Builds the scenes for alerts, the loading overlay and a set of small message widgets. The
 * overlay scenes return an ordinary page at once and raise their overlay from a zero timer, when
 * the page already sits in its window. The widget scene needs no overlay and is laid out directly.
 * Texts come from the fixture's scope, except for fixed samples and captions.
 */
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/features/calls/screens/text_or_icon_action.h"
#include "app/features/contacts/screens/message.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"
#include "app/ui/components/messages.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/text_field.h"
#include "platform/overlays/alert_host.h"
#include "platform/overlays/loading_overlay.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {

using components::AlertKind;
using styles::DesignStorage;

namespace {

// Something for the overlays to cover: a page with a heading and a few lines.
QWidget* coveredPage() {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(text(QStringLiteral("Irina Volkova · 101"), DesignStorage::textStyles().medium22(),
                           DesignStorage::colors().nearBlack()));
    // The lines hold a middle dot, which is not ASCII, so they are converted explicitly from
    // UTF-8.
    for (const char* line : {"+7 900 123-45-67", "Anna Petrova · 204", "Sales queue · 300"}) {
        column->addWidget(
            text(QString::fromUtf8(line), DesignStorage::textStyles().regular14(), DesignStorage::colors().darkSlate()));
    }
    column->addStretch();
    return page(column);
}

// The page, with `cover` run over its window once it is mounted.
QWidget* coveredBy(std::function<void(QWidget& page)> cover) {
    // Until the page is mounted, window() would return the page itself and the overlay would be
    // installed on the wrong widget, hence the timer. The callback is moved into it because the
    // scene function has returned by the time it runs. If the page is destroyed before that, the
    // timer never fires.
    QWidget* content = coveredPage();
    QTimer::singleShot(0, content, [content, cover = std::move(cover)] { cover(*content); });
    return content;
}

// Raises an alert from the page. The host is installed on the page's window first, so that it is
// in place when simpleAlert runs. No description means a title alone.
void alertOver(QWidget& page, ScreenFixture& fixture, AlertKind kind, const QString& title,
               const std::optional<QString>& description, components::AlertOptions options) {
    platform::overlays::AlertHost::install(*page.window());
    components::simpleAlert(page, fixture.scope().read(corvala::textsProvider), kind, title, description, std::move(options));
}

}  // namespace

QWidget* alertError(ScreenFixture& fixture) {
    // The fixture is captured by reference and used after this function has returned, so it must
    // outlive the pending timer. The same holds for the other scenes built on coveredBy.
    return coveredBy([&fixture](QWidget& page) {
        const auto texts = fixture.scope().read(corvala::textsProvider);
        // The 503 is the sample code that the description's text is given. The empty onOk means
        // that confirming does nothing more in the scene.
        alertOver(page, fixture, AlertKind::error, texts.homeErrorExitingAppPleaseTryAgain(),
                  texts.loginErrorLoadingDataFromApiErorrCodeField(503), {.cancelButton = true, .onOk = [] {}});
    });
}

QWidget* alertInfo(ScreenFixture& fixture) {
    return coveredBy([&fixture](QWidget& page) {
        // The smallest of the three alerts: no description and no cancel button requested.
        alertOver(page, fixture, AlertKind::info, fixture.scope().read(corvala::textsProvider).errorDataLoading(),
                  std::nullopt, {.onOk = [] {}});
    });
}

QWidget* alertForm(ScreenFixture& fixture) {
    return coveredBy([&fixture](QWidget& page) {
        const auto texts = fixture.scope().read(corvala::textsProvider);
        // Created inside the callback, so no parentless widget is left behind if the timer never
        // fires. The layout is given the form as its parent, which makes the text field added to
        // it a child of the form; the form itself is then passed on as the alert's content.
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new styles::TextField(texts.callThemeName()));
        // Unlike the other two alerts, this one carries content and switches
        // insantCloseOnButtonPress off.
        alertOver(page, fixture, AlertKind::none, texts.createNewCallTheme(), std::nullopt,
                  {.cancelButton = true, .content = form, .insantCloseOnButtonPress = false, .onOk = [] {}});
    });
}

QWidget* loadingOverlay(ScreenFixture& fixture) {
    return coveredBy([&fixture](QWidget& page) {
        platform::overlays::LoadingOverlay::install(*page.window())
            .show(fixture.scope().read(corvala::textsProvider).changingTransportPleaseWait());
    });
}

QWidget* messagesDisplay(ScreenFixture& fixture) {
    const styles::BaseColors& colors = DesignStorage::colors();
    auto* column = new QVBoxLayout;
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    column->addWidget(caption(QStringLiteral("Unread markers: 12, 3, 0; with a tap action")));
    // The first three have an empty action and the last a real one that does nothing, so both
    // variants stand side by side. The counts cover two digits, one digit, zero and three digits.
    column->addWidget(row({new corvala::MessagesDisplay(fixture.scope(), 12, {}),
                           new corvala::MessagesDisplay(fixture.scope(), 3, {}),
                           new corvala::MessagesDisplay(fixture.scope(), 0, {}),
                           new corvala::MessagesDisplay(fixture.scope(), 120, [] {})},
                          12));
    column->addWidget(caption(QStringLiteral("Notes: error, info")));
    // Both notes get the same text, so that only their type tells them apart.
    const QString errorText = fixture.scope().read(corvala::textsProvider).errorDataLoading();
    column->addWidget(row({new components::StaticTextMessage(components::StaticTextMessageType::error, errorText),
                           new components::StaticTextMessage(components::StaticTextMessageType::info, errorText)},
                          24));
    column->addWidget(caption(QStringLiteral("Text or icon that dials: query, icon, cut at 140 px")));
    // Shared by the three widgets below, which differ in what they display and not in the call
    // details behind them.
    const corvala::CallDetails details = corvala::CallDetails::unknown("204", "example.test");
    // The first has the query 204, which occurs at the end of its text. The second sets an icon
    // and a size in place of text. The third has a text too long for its maxWidth of 140, in
    // Cyrillic, so the cut can be seen on letters outside ASCII.
    column->addWidget(row(
        {new corvala::TextOrIconWithAction(fixture.scope(), {.details = details,
                                                                .hoverColor = colors.purple(),
                                                                .normalColor = colors.nearBlack(),
                                                                .text = QStringLiteral("Anna Petrova 204"),
                                                                .query = QStringLiteral("204")}),
         new corvala::TextOrIconWithAction(fixture.scope(), {.details = details,
                                                                .hoverColor = colors.purple(),
                                                                .normalColor = colors.green(),
                                                                .size = 16,
                                                                .icon = icons::IconStorage::x16().number_mobile()}),
         new corvala::TextOrIconWithAction(
             fixture.scope(), {.details = details,
                               .hoverColor = colors.purple(),
                               .normalColor = colors.darkSlate(),
                               .text = QStringLiteral("Отдел междугородной связи, второй этаж"),
                               .maxWidth = 140})},
        16));
    // Takes the height left over, so the rows stay together at the top.
    column->addStretch();
    return page(column);
}

}  // namespace tour
