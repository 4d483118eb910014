/*
 * Lays out the draggable codec list in a scroll area with a reset button beneath it. The reset is
 * carried out only after the user confirms an alert, and then acts on the codec source and its
 * engine, not on the list widget.
 */
#include "app/pages/settings/codecs_page.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/components/alert.h"
#include "app/instance/instance_handles.h"
#include "app/pages/settings/codec_source.h"
#include "app/pages/settings/setting_row_style.h"
#include "app/pages/settings/draggable_codecs.h"
#include "app/state/codec_list.h"
#include "platform/state/scope.h"

namespace corvala::settings_pages {

Codecs::Codecs(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), list_(new DraggableCodecs(scope)), reset_(new QPushButton) {
    setObjectName(QStringLiteral("Codecs"));
    const auto texts = scope.read(textsProvider);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    auto* scroll = pageScrollArea();
    scroll->setWidget(list_);
    // The stretch lets the list take the spare height, so the button stays visible below it
    // however long the list is.
    column->addWidget(scroll, 1);
    reset_->setText(texts.defaultString());
    column->addWidget(reset_, 0, Qt::AlignHCenter);
    connect(reset_, &QPushButton::clicked, this, [this, &scope] {
        components::simpleAlert(*this, scope, components::AlertKind::info,
                                scope.read(textsProvider).codecsSettingsReset(), std::nullopt,
                                {.cancelButton = true, .onOk = [&scope] {
                                     const auto source = scope.read(codecSourceProvider);
                                     resetCodecs(source->codecs, *source->engine);
                                 }});
    });
}

}  // namespace corvala::settings_pages
