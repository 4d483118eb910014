/*
 * Places the codec list in a scroll area above a reset button. The button changes nothing by
 * itself: it opens a question, and only the OK handler resets the codecs. That handler works on
 * the box and the engine from codecSourceProvider and makes no call to the list widget.
 */
#include "app/features/settings/screens/codecs_page.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/features/settings/screens/codec_source.h"
#include "app/features/settings/screens/draggable_codecs.h"
#include "app/features/settings/screens/setting_row_style.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/codec_list.h"
#include "app/ui/components/alert.h"
#include "platform/state/scope.h"

namespace corvala::settings_pages {

Codecs::Codecs(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), list_(new DraggableCodecs(scope)), reset_(new QPushButton) {
    setObjectName(QStringLiteral("Codecs"));
    const auto texts = scope.read(textsProvider);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    auto* scroll = pageScrollArea();
    // The scroll area takes ownership of the list, which was therefore created without a parent.
    scroll->setWidget(list_);
    column->addWidget(scroll, 1);
    reset_->setText(texts.defaultString());
    column->addWidget(reset_, 0, Qt::AlignHCenter);
    // The handlers keep a reference to the scope, which must outlive both the page and an open
    // alert.
    connect(reset_, &QPushButton::clicked, this, [this, &scope] {
        components::simpleAlert(*this, scope.read(corvala::textsProvider), components::AlertKind::info,
                                scope.read(textsProvider).codecsSettingsReset(), std::nullopt,
                                {.cancelButton = true, .onOk = [&scope] {
                                     // Fetched on confirmation and held in a local, so the box and
                                     // the engine stay alive during the reset. Both are handed
                                     // over together because the order is stored in one and
                                     // applied by the other.
                                     const auto source = scope.read(codecSourceProvider);
                                     resetCodecs(source->codecs, *source->engine);
                                 }});
    });
}

}  // namespace corvala::settings_pages

#include "moc_codecs_page.cpp"
