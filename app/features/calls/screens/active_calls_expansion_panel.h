#pragma once

#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "platform/state/scope.h"
#include "telvox/pjproject_binds/enums.h"

namespace corvala {

class ActiveCallTile;
class ExpansionSection;

// The user's calls in progress on the home screen, one ActiveCallTile a row,
// under the header "Total calls: n". Calls shown elsewhere are left out:
// queue calls, the operator card's call and an attended transfer's
// consultation. With no call at all the panel takes no space; with only
// calls shown elsewhere it is an empty box. It must stand inside the
// window's ContextMenuHost; it closes the open menu when the call whose row
// the pointer entered last ends.
class ActiveCallsExpansionPanel : public QWidget {
    Q_OBJECT
public:
    explicit ActiveCallsExpansionPanel(platform::state::Scope& scope, QWidget* parent = nullptr);

    ExpansionSection* section() const { return section_; }
    // The rows in list order; empty while folded.
    std::vector<ActiveCallTile*> tiles() const;

private:
    // A listed call and whether it is in transfer mode: a row is built anew
    // when either changes.
    using Listed = std::vector<std::pair<int, bool>>;

    void list(const Listed& listed);
    void fillRows();
    void clearRows();
    void closeMenuWhenEnded(platform::state::Ref& ref);

    platform::state::Scope& scope_;
    ExpansionSection* section_;
    Listed listed_;
    std::map<int, ActiveCallTile*> rows_;
    std::map<int, telvox::PjsipInvState> seenStates_;
};

}  // namespace corvala
