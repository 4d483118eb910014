#include "scene_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "app/core/window_protocol/main_window_link.h"
#include "app/ui/styles/design.h"
#include "tests/support/main_instance.h"

namespace tour {

using styles::DesignStorage;

QLabel* text(const QString& shown, const QFont& font, const QColor& colour) {
    auto* label = new QLabel(shown);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel* caption(const QString& shown) {
    return text(shown, DesignStorage::textStyles().medium12(), DesignStorage::colors().grey());
}

QWidget* page(QLayout* layout) {
    auto* widget = new QWidget;
    // Installing the layout also makes the widgets already added to it children of this one, so
    // deleting the page deletes them too.
    widget->setLayout(layout);
    return widget;
}

QWidget* row(std::initializer_list<QWidget*> widgets, int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    layout->addStretch();
    return page(layout);
}

QFrame* chip(const QColor& colour, QSize size) {
    auto* frame = new QFrame;
    frame->setFixedSize(size);
    // HexRgb drops the alpha channel, so a half-transparent red is drawn as solid #ff0000.
    frame->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #E7E7E9; border-radius: 4px;")
                             .arg(colour.name(QColor::HexRgb)));
    return frame;
}

void needMainWindow() {
    // Made on the first call and never deleted; later calls change nothing.
    static auto* main = new test_support::MainInstance;
    (void)main;
}

namespace {

class SilentMainWindow final : public corvala::MainWindowLink {
public:
    // Completes without suspending and gives a null JSON value, whatever the arguments.
    QCoro::Task<nlohmann::ordered_json> invoke(std::string, std::string) override { co_return nlohmann::ordered_json(); }
    void setMethodHandler(platform::multiwindow::MethodHandler) override {}
};

}  // namespace

corvala::MainWindowLink& silentMainWindow() {
    static SilentMainWindow link;
    return link;
}

}  // namespace tour
