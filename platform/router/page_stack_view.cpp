/*
 * Keeps pages in entries_ from bottom to top and moves at most the two uppermost. push and popTo
 * first settle a running animation, then change entries_ and call animate. Timers there drive
 * step, which stores progress in the entries, and place turns that progress into geometry.
 * finishAnimation is the one way to the resting state, for timed and immediate changes alike.
 */
#include "platform/router/page_stack_view.h"

#include <algorithm>
#include <chrono>

namespace platform::router {
namespace {

constexpr Duration frameInterval{16};

// In page sizes, not pixels: slideLeftToRight with entering 0.25 and covered 0 gives x = -0.75,
// which place makes -300 on a view 400 wide.
QPointF offsetOf(const std::optional<Transition>& transition, double entering, double covered) {
    if (!transition) return {};
    return transition->entering(entering) + transition->covered(covered);
}

}  // namespace

PageStackView::PageStackView(QWidget* parent) : QWidget(parent) {}

PageStackView::~PageStackView() = default;

void PageStackView::push(QWidget* page, std::optional<Transition> transition, Duration duration) {
    // A running pop still has its leaving page on top; settling first keeps the new page from
    // being stacked on it.
    finishAnimation();
    page->setParent(this);
    entries_.push_back({page, transition, 0.0, 0.0});
    page->show();
    page->raise();
    animate(true, transition ? duration : Duration::zero());
}

void PageStackView::popTo(std::size_t depth, Duration duration) {
    finishAnimation();
    if (depth >= entries_.size()) return;
    // The top entry stays for the animation. With four pages and depth 1, indexes 2 and then 1 go,
    // leaving the bottom page and the top one.
    while (entries_.size() > depth + 1) {
        dispose(entries_[entries_.size() - 2].page);
        entries_.erase(entries_.end() - 2);
    }
    if (depth > 0) entries_[depth - 1].page->show();
    entries_.back().page->raise();
    animate(false, entries_.back().transition ? duration : Duration::zero());
}

void PageStackView::animate(bool forward, Duration duration) {
    animation_ = Animation{};
    animation_->forward = forward;
    animation_->removesTop = !forward;
    animation_->duration = duration;
    animation_->start = scheduler().now();
    // animation_ is already set here, since finishAnimation does nothing without it and reads
    // removesTop from it. Leaving early also keeps a zero duration out of the division below.
    if (duration <= Duration::zero()) {
        finishAnimation();
        return;
    }
    step(0.0);
    // Progress comes from the clock, not from a count of ticks, so late frames skip ahead instead
    // of stretching the transition.
    animation_->frames = scheduler().periodic(frameInterval, [this] {
        const auto elapsed = std::chrono::duration_cast<Duration>(scheduler().now() - animation_->start);
        step(static_cast<double>(elapsed.count()) / static_cast<double>(animation_->duration.count()));
    });
    animation_->end = scheduler().singleShot(duration, [this] { finishAnimation(); });
}

// Moves the top page and the one below it to `elapsed` (0 to 1) of the running transition.
void PageStackView::step(double elapsed) {
    // A pop runs the same curve backwards: 0.25 elapsed gives progress 0.75. Clamping holds a late
    // frame at the end position.
    const double progress = animation_->forward ? std::clamp(elapsed, 0.0, 1.0) : 1.0 - std::clamp(elapsed, 0.0, 1.0);
    entries_.back().entering = progress;
    place(entries_.back());
    if (entries_.size() < 2) return;
    Entry& below = entries_[entries_.size() - 2];
    below.covered = progress;
    place(below);
}

void PageStackView::finishAnimation() {
    if (!animation_) return;
    const bool removesTop = animation_->removesTop;
    // Destroys both timer handles, so no later frame can call step without an animation.
    animation_.reset();
    if (removesTop) {
        dispose(entries_.back().page);
        entries_.pop_back();
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const bool top = i + 1 == entries_.size();
        entries_[i].entering = 1.0;
        entries_[i].covered = top ? 0.0 : 1.0;
        entries_[i].page->setVisible(top);
    }
    placeAll();
}

void PageStackView::place(const Entry& entry) const {
    const QPointF offset = offsetOf(entry.transition, entry.entering, entry.covered);
    const QRect area = rect();
    entry.page->setGeometry(area.translated(qRound(offset.x() * area.width()), qRound(offset.y() * area.height())));
}

void PageStackView::placeAll() {
    for (const Entry& entry : entries_) place(entry);
}

void PageStackView::dispose(QWidget* page) {
    page->hide();
    page->deleteLater();
}

// Stored progress lets a resize in the middle of a transition keep the pages at their relative
// positions.
void PageStackView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAll();
}

}  // namespace platform::router

#include "moc_page_stack_view.cpp"
