#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "platform/state/scope.h"

class QLabel;

namespace corvala {

// The views of a contact list that is not a list: a centred progress ring
// while it loads, and the error note "Error loading data" with Reload.
QWidget* listLoadingView();
QWidget* listErrorView(platform::state::Scope& scope, std::function<void()> reload);
// "Search results: N found", centred.
QLabel* searchResultsHeader(platform::state::Scope& scope, std::size_t count);
QString searchResultsText(platform::state::Scope& scope, std::size_t count);

// A place that shows one widget at a time; showing another deletes the one
// before.
class SwappedContent : public QWidget {
    Q_OBJECT
public:
    explicit SwappedContent(QWidget* parent = nullptr);
    void show(QWidget* content);
    // Drops the content, showing nothing.
    void clear();
    QWidget* content() const { return content_; }

private:
    QWidget* content_ = nullptr;
};

}  // namespace corvala
