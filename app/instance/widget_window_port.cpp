/*
 * Resizes the main window's widget; the size excludes the window frame.
 */
#include "app/instance/widget_window_port.h"

#include <QWidget>

namespace corvala {

void WidgetWindowPort::setSize(int width, int height) { window_.resize(width, height); }

}  // namespace corvala
