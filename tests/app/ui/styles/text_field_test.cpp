/*
 * Follows a text field's label between its resting and floating positions as focus and text
 * change. A plain line edit in the same window takes the focus away from the field. Label
 * positions are read straight after each change, without waiting, so animations are made instant
 * first.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/text_field.h"

namespace styles {
namespace {

QLabel& labelOf(TextField& field) { return *field.findChild<QLabel*>(); }

TEST(TextField, TheLabelRestsInTheEmptyUnfocusedFieldAndFloatsAboveOtherwise) {
    DesignStorage::setDesign();
    setInstantAnimations(true);
    QWidget window;
    auto* field = new TextField(QStringLiteral("Name"), &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 100);
    window.resize(300, 200);
    field->resize(280, field->sizeHint().height());
    window.show();
    // Focus takes effect only in an active window, so the test cannot go on without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const int fieldTop = field->lineEdit().y();

    other->setFocus();
    EXPECT_FALSE(field->labelFloats());
    EXPECT_GE(labelOf(*field).y(), fieldTop);

    field->lineEdit().setFocus();
    EXPECT_TRUE(field->labelFloats());
    EXPECT_EQ(labelOf(*field).y(), 0);

    // Text alone must keep the label up once focus leaves; clearing it while unfocused brings the
    // label back down.
    field->lineEdit().setText(QStringLiteral("Ann"));
    other->setFocus();
    EXPECT_EQ(labelOf(*field).y(), 0);

    field->lineEdit().clear();
    EXPECT_GE(labelOf(*field).y(), fieldTop);
    setInstantAnimations(false);
}

}  // namespace
}  // namespace styles
