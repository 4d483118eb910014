#pragma once

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/router/page_stack_view.h"
#include "platform/router/route.h"

namespace platform::router {

// The window's navigation by path over a table of guards and routes. A
// navigation mounts the pages and frames along the path of its destination,
// keeps those already mounted for it and removes the rest: going from a page
// to one stacked on it keeps the page and the frame around both. Only the
// last page that a navigation adds comes in with its transition (its
// forward duration); a navigation that only removes pages lets the top one
// go with its own (its back duration). GUI thread only.
class Router : public QWidget {
    Q_OBJECT
public:
    // Shows nothing until the first navigation.
    explicit Router(std::vector<Guard> guards, QWidget* parent = nullptr);
    ~Router() override;

    // Unknown paths and names are ignored.
    void go(const std::string& path);
    void goNamed(const std::string& name);
    // To the page underneath the top one, when that is stacked on another.
    void back();
    // Like go, without transitions: the top entry is swapped.
    void replace(const std::string& path);

    // The full path of the page shown; empty before the first navigation.
    const std::string& location() const { return location_; }
    // The mounted frames and pages along the location, outermost first.
    std::vector<QWidget*> mounted() const;

signals:
    void locationChanged();

private:
    struct Destination {
        std::size_t guard = 0;
        std::vector<const Route*> chain;
    };
    struct Mount {
        const Route* route = nullptr;
        PageStackView* view = nullptr;
        QWidget* widget = nullptr;
        PageStackView* column = nullptr;  // a frame's; null for a page
    };

    void index(std::size_t guard, const std::vector<Route>& routes, const std::string& parentPath,
               std::vector<const Route*> chain);
    void navigate(const std::string& path, bool animated, int redirects);
    void mountChain(const std::vector<const Route*>& chain, bool animated);
    std::size_t keptCount(const std::vector<const Route*>& chain) const;
    void unmountFrom(std::size_t first, bool animated);
    PageStackView& viewAfter(std::size_t count);
    std::size_t depthIn(const PageStackView& view, std::size_t upTo) const;

    std::vector<Guard> guards_;
    std::map<std::string, Destination> destinations_;
    std::map<std::string, std::string> namedPaths_;
    std::map<const Route*, std::string> fullPaths_;
    PageStackView* top_;
    std::vector<Mount> mounts_;
    std::optional<std::size_t> guard_;
    std::string location_;
};

}  // namespace platform::router
