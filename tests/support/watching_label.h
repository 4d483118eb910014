#pragma once

#include <QLabel>
#include <QString>
#include <functional>
#include <utility>

#include "platform/state/bind.h"
#include "platform/state/scope.h"

namespace test_support {

// A label that shows what show(ref) gives through state::watch alone, and
// counts its builds, so a test sees a widget follow a handle once per change.
struct WatchingLabel {
    WatchingLabel(platform::state::Scope& scope, std::function<QString(platform::state::Ref&)> show) {
        platform::state::watch(&label, scope, [this, show = std::move(show)](platform::state::Ref& ref) {
            ++builds;
            label.setText(show(ref));
        });
    }

    QLabel label;
    int builds = 0;
};

}  // namespace test_support
