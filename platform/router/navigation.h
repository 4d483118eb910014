#pragma once

#include <string>

class QWidget;

namespace platform::router {

// How the router that shows `widget` moves on: on the next turn of the event
// loop, since the move may take the widget down. Nothing without a router.
enum class Move { go, replace, back };
void navigateFrom(QWidget& widget, Move move, const std::string& path = {});

}  // namespace platform::router
