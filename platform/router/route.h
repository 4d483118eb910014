#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scheduler.h"

namespace platform::router {

class PageStackView;

// How a page moves, in units of its own width and height: while it comes in
// (progress 0 to 1; 1 to 0 while it goes) and while another page is pushed on
// it (0 to 1; 1 to 0 while that page is popped).
struct Transition {
    QPointF (*entering)(double progress);
    QPointF (*covered)(double progress);
};

// Enters from one page width to the left and leaves back to the left; a
// covered page moves out to the left and comes back from there.
inline constexpr Transition slideLeftToRight{
    [](double progress) { return QPointF(progress - 1.0, 0.0); },
    [](double progress) { return QPointF(-progress, 0.0); },
};

// Used for routes without a duration of their own. Routes without a
// transition change at once whatever their durations.
inline constexpr Duration defaultTransitionDuration{250};

// Builds a route's page; the router takes it over.
using PageFactory = std::function<QWidget*()>;
// Builds the frame of a nesting route around the column in which the router
// shows the nested pages; the router takes the frame over, the frame lays
// the column out.
using FrameFactory = std::function<QWidget*(PageStackView& column)>;

// A page route (with `page`) or a nesting route (with `frame`). The routes
// below a page route are stacked on its page: it stays underneath them and
// going back shows it again. The routes below a nesting route are shown in
// its frame, which stays while they change. A path is absolute when it
// begins with "/", else relative to the parent's.
struct Route {
    std::string path{};
    PageFactory page{};
    FrameFactory frame{};
    std::optional<std::string> name{};
    std::optional<Duration> forwardDuration{};
    std::optional<Duration> backDuration{};
    std::optional<Transition> transition{};
    std::vector<Route> routes{};
};

// What a guard's check says about a navigation into its routes.
struct GuardDecision {
    enum class Kind { proceed, stop, redirect };
    Kind kind = Kind::proceed;
    std::string redirectPath{};

    static GuardDecision proceed() { return {}; }
    // The navigation ends and the current page stays.
    static GuardDecision stop() { return {Kind::stop, {}}; }
    static GuardDecision redirect(std::string path) { return {Kind::redirect, std::move(path)}; }
};

// Routes behind one entry check. The check runs each time a navigation
// enters these routes from outside them, never while it moves among them.
struct Guard {
    std::function<GuardDecision()> check{};
    std::vector<Route> routes{};
};

}  // namespace platform::router
