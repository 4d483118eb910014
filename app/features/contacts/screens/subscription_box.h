#pragma once

#include <QAbstractButton>

#include "app/core/models/contact_records.h"
#include "platform/state/scope.h"

namespace corvala {

// A contact's subscription of the kind being edited (notificationTabProvider):
// checked while the contact's address is in that kind's set. It takes input
// while it is checked or the domain's addresses of the kind are below their
// limit, so a subscription can always be ended but none added past it; a
// click subscribes or unsubscribes.
class SubscriptionBox : public QAbstractButton {
    Q_OBJECT
public:
    SubscriptionBox(platform::state::Scope& scope, const Contact& contact, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    platform::state::Scope& scope_;
    Contact contact_;
};

}  // namespace corvala
