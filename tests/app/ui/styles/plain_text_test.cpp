#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>
#include <memory>

#include "app/ui/styles/plain_text.h"

namespace styles {
namespace {

const QString markup = QStringLiteral("<b>x</b><img src=\"file:///etc/hostname\"> & <i>y</i>");

TEST(PlainText, TextFromOutsideShowsItsMarkupLiterallyOnLabelsAndInTooltips) {
    const std::unique_ptr<QLabel> label(plainLabel(markup));
    // Read as markup the label would show a bold "x", an image and "& y".
    EXPECT_GE(label->sizeHint().width(), QFontMetrics(label->font()).horizontalAdvance(markup));
    // So does a text set later.
    label->setText(QStringLiteral("<b>later</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);

    // Qt reads a tooltip that looks like markup as rich text.
    const QString tooltip = plainTextTooltip(markup);
    EXPECT_TRUE(Qt::mightBeRichText(tooltip));
    QTextDocument shown;
    shown.setHtml(tooltip);
    EXPECT_EQ(shown.toPlainText(), markup);
    EXPECT_EQ(plainTextTooltip({}), QString());
}

}  // namespace
}  // namespace styles
