#pragma once

#include <QWidget>
#include <functional>

#include "app/core/models/call_records.h"
#include "platform/state/scope.h"

class QVBoxLayout;

namespace corvala {

// One card per active call, in their order: the contact's picture, name and
// talk time (mm:ss), following the call state. Clicking a card tells
// onChosen its id.
class CallChooser : public QWidget {
    Q_OBJECT
public:
    CallChooser(platform::state::Scope& scope, std::function<void(int)> onChosen, QWidget* parent = nullptr);

private:
    void rebuild(const std::vector<int>& callIds);

    platform::state::Scope& scope_;
    std::function<void(int)> onChosen_;
    QVBoxLayout* cards_;
};

// The dialog "Choose call to transfer" over the window of `context`: the
// chosen call's transfer controls open with the details as the target
// (openTransfer) and the dialog closes;
// "Cancel" and the cross close it.
void transferToAlert(QWidget& context, platform::state::Scope& scope, const CallDetails& details);

}  // namespace corvala
