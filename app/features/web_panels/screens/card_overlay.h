#pragma once

#include <QWidget>

#include "app/features/web_panels/state/operator_card.h"
#include "app/ui/components/spinlib.h"

class QLabel;

namespace corvala {

// An hourglass that turns over once a cycle.
class Hourglass : public components::LoopingIndicator {
    Q_OBJECT
public:
    explicit Hourglass(QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// The layer over the operator card's page while a card is being created: a
// dark veil with the hourglass and the state's text, both red for an error.
class CardCreationOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CardCreationOverlay(QWidget* parent = nullptr);

    void present(const WebViewProviderCardNewCardLoadingState& state);
    QString text() const;
    bool showsError() const { return isError_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Hourglass* hourglass_;
    QLabel* text_;
    bool isError_ = false;
};

}  // namespace corvala
