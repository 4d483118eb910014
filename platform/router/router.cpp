/*
 * Turns the route tree into lookup tables once, then serves each move from them. go, goNamed, back
 * and replace lead to navigate, which finds the destination, asks its guard and hands the chain of
 * routes to mountChain. That compares the chain with mounts_, the mounted routes from outermost to
 * top, and changes only what differs. Each mount remembers the stack view it sits in, because a
 * frame opens a new one for the routes below it.
 */
#include "platform/router/router.h"

#include <QVBoxLayout>

namespace platform::router {
namespace {

// Enough for a redirect to a page behind a guard of its own; more means a loop.
constexpr int maxRedirects = 4;

// "/" and "home" give "/home"; "/home" and "edit" give "/home/edit".
std::string joinPath(const std::string& parent, const std::string& path) {
    if (path.starts_with('/')) return path;
    return (parent.ends_with('/') ? parent : parent + "/") + path;
}

}  // namespace

Router::Router(std::vector<Guard> guards, QWidget* parent)
    : QWidget(parent), guards_(std::move(guards)), top_(new PageStackView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top_);
    // The tables keep pointers to the routes inside guards_, so guards_ must not change after
    // this.
    for (std::size_t guard = 0; guard < guards_.size(); ++guard) index(guard, guards_[guard].routes, "/", {});
}

Router::~Router() = default;

void Router::index(std::size_t guard, const std::vector<Route>& routes, const std::string& parentPath,
                   std::vector<const Route*> chain) {
    for (const Route& route : routes) {
        const std::string path = joinPath(parentPath, route.path);
        auto routeChain = chain;
        routeChain.push_back(&route);
        fullPaths_.emplace(&route, path);
        // Only routes with a page can be navigated to; a frame appears just in the chains of its
        // descendants. emplace keeps the first entry, so a repeated path leads to the route
        // indexed first.
        if (route.page) destinations_.emplace(path, Destination{guard, routeChain});
        if (route.name) namedPaths_.emplace(*route.name, path);
        index(guard, route.routes, path, routeChain);
    }
}

void Router::go(const std::string& path) { navigate(path, true, 0); }

void Router::goNamed(const std::string& name) {
    const auto found = namedPaths_.find(name);
    if (found != namedPaths_.end()) go(found->second);
}

void Router::back() {
    // A frame directly below means the top page is the first in its column, with no page
    // underneath to go back to.
    if (mounts_.size() < 2 || mounts_[mounts_.size() - 2].column) return;
    go(fullPaths_.at(mounts_[mounts_.size() - 2].route));
}

void Router::replace(const std::string& path) { navigate(path, false, 0); }

std::vector<QWidget*> Router::mounted() const {
    std::vector<QWidget*> widgets;
    for (const Mount& mount : mounts_) widgets.push_back(mount.widget);
    return widgets;
}

void Router::navigate(const std::string& path, bool animated, int redirects) {
    const auto found = destinations_.find(path);
    if (found == destinations_.end()) return;
    const Destination& destination = found->second;
    // guard_ is empty before the first navigation, so that one runs the check too.
    if (guard_ != destination.guard && guards_[destination.guard].check) {
        const GuardDecision decision = guards_[destination.guard].check();
        if (decision.kind == GuardDecision::Kind::stop) return;
        if (decision.kind == GuardDecision::Kind::redirect) {
            // The target passes through its own guard in turn. Four redirects are followed; a
            // fifth ends the navigation with the current page still shown.
            if (redirects < maxRedirects) navigate(decision.redirectPath, animated, redirects + 1);
            return;
        }
    }
    mountChain(destination.chain, animated);
    guard_ = destination.guard;
    if (location_ == path) return;
    location_ = path;
    emit locationChanged();
}

void Router::mountChain(const std::vector<const Route*>& chain, bool animated) {
    // With frame, list and detail mounted, going to frame and list keeps two and animates detail
    // away. Going to frame and settings keeps one, drops list and detail at once and animates
    // settings in.
    const std::size_t kept = keptCount(chain);
    // Pages that go before others come are removed at once.
    if (kept < mounts_.size()) unmountFrom(kept, animated && kept == chain.size());
    for (std::size_t i = kept; i < chain.size(); ++i) {
        const Route& route = *chain[i];
        // Relies on mounts_ already holding the i entries before this one, hence the push_back in
        // each round.
        PageStackView& view = viewAfter(i);
        Mount mount{.route = &route, .view = &view};
        if (route.frame) {
            mount.column = new PageStackView;
            mount.widget = route.frame(*mount.column);
        } else {
            mount.widget = route.page();
        }
        const bool last = i + 1 == chain.size();
        const Duration duration =
            animated && last ? route.forwardDuration.value_or(defaultTransitionDuration) : Duration::zero();
        mounts_.push_back(mount);
        view.push(mount.widget, route.transition, duration);
    }
}

std::size_t Router::keptCount(const std::vector<const Route*>& chain) const {
    std::size_t kept = 0;
    while (kept < mounts_.size() && kept < chain.size() && mounts_[kept].route == chain[kept]) ++kept;
    return kept;
}

void Router::unmountFrom(std::size_t first, bool animated) {
    PageStackView& view = *mounts_[first].view;
    const Mount& top = mounts_.back();
    // False when the top page sits in the column of a frame that is leaving: the frame then goes
    // at once, and its column needs no pop of its own.
    const bool topLeavesHere = top.view == &view;
    const Duration duration = animated && topLeavesHere
                                  ? top.route->backDuration.value_or(defaultTransitionDuration)
                                  : Duration::zero();
    // Positions in mounts_ and in a view differ: for frame, list and detail with first = 2, the
    // column holds one earlier page, so its depth is 1.
    view.popTo(depthIn(view, first), duration);
    mounts_.resize(first);
}

PageStackView& Router::viewAfter(std::size_t count) {
    if (count == 0) return *top_;
    const Mount& previous = mounts_[count - 1];
    return previous.column ? *previous.column : *previous.view;
}

std::size_t Router::depthIn(const PageStackView& view, std::size_t upTo) const {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < upTo; ++i) depth += mounts_[i].view == &view ? 1 : 0;
    return depth;
}

}  // namespace platform::router

#include "moc_router.cpp"
