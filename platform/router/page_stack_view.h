#pragma once

#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/router/route.h"
#include "platform/scheduler.h"

namespace platform::router {

// A stack of pages, each sized to the whole rectangle of the view: no
// layout, so that two pages can show at once while one slides over the
// other. Only the top page shows when nothing moves; covered pages are
// hidden, never destroyed. Transitions run on platform::scheduler(), so tests
// move them with a virtual clock; one runs at a time, and a new change first
// brings a running one to its end.
class PageStackView : public QWidget {
    Q_OBJECT
public:
    explicit PageStackView(QWidget* parent = nullptr);
    ~PageStackView() override;

    // Takes the page over and puts it on top. With a transition and a
    // duration above zero it comes in while the page below is covered with
    // that page's own transition.
    void push(QWidget* page, std::optional<Transition> transition, Duration duration);
    // Leaves `depth` pages. The top page goes with its transition over the
    // duration while the new top is uncovered; pages between go at once.
    // Removed pages are destroyed later, from the event loop, so that a page
    // may pop itself from its own handler.
    void popTo(std::size_t depth, Duration duration);

    std::size_t depth() const { return entries_.size(); }
    QWidget* currentPage() const { return entries_.empty() ? nullptr : entries_.back().page; }
    bool isAnimating() const { return animation_.has_value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        QWidget* page = nullptr;
        std::optional<Transition> transition;
        double entering = 1.0;
        double covered = 0.0;
    };
    struct Animation {
        bool forward = true;
        bool removesTop = false;
        Duration duration{};
        WallClock::time_point start;
        TimerHandle frames;
        TimerHandle end;
    };

    void animate(bool forward, Duration duration);
    void step(double elapsed);
    void finishAnimation();
    void place(const Entry& entry) const;
    void placeAll();
    static void dispose(QWidget* page);

    std::vector<Entry> entries_;
    std::optional<Animation> animation_;
};

}  // namespace platform::router
