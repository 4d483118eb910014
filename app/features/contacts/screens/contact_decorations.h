#pragma once

#include <QWidget>
#include <functional>

#include "app/core/models/contact_records.h"
#include "platform/state/scope.h"
#include "platform/state/subscription.h"

class QVariantAnimation;

namespace corvala {

// The trailing arrow of a group header or a tile, turned down while open.
class TurningArrow : public QWidget {
public:
    explicit TurningArrow(bool open = false, QWidget* parent = nullptr);
    void setOpen(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool open_;
};

// A domain user's presence: a 32 px circle in the presence colour holding
// the headset (operators) or the user picture, and, for the states that have
// one, the state's 16 px picture fading in at the circle's top right. Its
// accessible name names the state in the texts' language.
class ContactStateIcon : public QWidget {
    Q_OBJECT
public:
    ContactStateIcon(platform::state::Scope& scope, const Contact& contact, QWidget* parent = nullptr);

    // Shows another contact's presence from now on, without fading.
    void follow(const Contact& contact);

    QColor circleColour() const { return colour_; }
    // The asset path of the status picture shown, empty for none.
    QString statusIcon() const { return statusIcon_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void present(const QColor& colour, const QString& statusIcon);

    platform::state::Scope& scope_;
    platform::state::Subscription watching_;
    bool fresh_ = true;
    bool isOperator_ = false;
    QColor colour_;
    QString statusIcon_;
    QString fadingIcon_;
    QVariantAnimation* fade_;
};

// The contact's unread chat messages (the tap opens the chat); nothing
// while there are none.
class NewContactMessage : public QWidget {
    Q_OBJECT
public:
    NewContactMessage(platform::state::Scope& scope, const Contact& contact, std::function<void()> onTap,
                      QWidget* parent = nullptr);

    int count() const { return count_; }
    // Counts another contact's unread messages from now on.
    void follow(const Contact& contact);

private:
    platform::state::Scope& scope_;
    std::function<void()> onTap_;
    platform::state::Subscription watching_;
    int count_ = 0;
};

}  // namespace corvala
