#include "app/features/home/screens/menu/menu_icon.h"

#include "app/session/instance/instance_handles.h"
#include "app/ui/styles/design.h"
#include "platform/state/bind.h"

namespace corvala {

MenuIcon::MenuIcon(platform::state::Scope& scope, icons::SvgGenImage image, MenuKey key, MenuText tooltip,
                   QWidget* parent)
    : QToolButton(parent), image_(std::move(image)) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [&scope, key] { scope.set(menuKeyProvider, key); });
    platform::state::watch(this, scope, [this, key](platform::state::Ref& ref) {
        selected_ = ref.watch(menuKeyProvider) == key;
        icons::SvgOptions options{.height = 20};
        if (selected_) options.color = styles::DesignStorage::colors().purple();
        setIcon(image_.icon(options));
        setIconSize(image_.size(options));
    });
    platform::state::watch(this, scope, [this, tooltip](platform::state::Ref& ref) {
        setToolTip((ref.watch(textsProvider).*tooltip)());
    });
}

}  // namespace corvala

#include "moc_menu_icon.cpp"
