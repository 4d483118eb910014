/*
 * Walks the visible widgets of a window and turns what looks broken into lines of text.
 * layoutFindings runs checkWindow on the given window and on each visible popup, and all checks
 * append to one shared list. checkWindow grabs the window into an image once, then takes each
 * widget through the place, text and contrast checks, collecting the interactive ones for a
 * pairwise overlap check at the end. Geometry is compared in window coordinates, while contrast is
 * measured from the grabbed pixels. A shown cover narrows every check but the one on place to what
 * lies inside it.
 */
#include "layout_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "app/features/calls/screens/fit_text_label.h"
#include "app/ui/components/elided_label.h"
#include "platform/overlays/window_cover.h"

namespace tour {
namespace {

constexpr double textContrast = 4.5;
constexpr double largeContrast = 3.0;
constexpr int largeTextPixels = 24;
constexpr int largeBoldTextPixels = 19;

// Newlines become spaces so that a finding stays on one line. A text of 40 characters comes back
// as its first 31 and an ellipsis, 32 in all.
QString shortened(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 32 ? text.left(31) + QChar(0x2026) : text;
}

// Serves both describe and markOf. A widget of any other class gives an empty string, which both
// take as having no text.
QString shownTextOf(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
    if (const auto* elided = qobject_cast<const components::ElidedLabel*>(&widget)) return elided->text();
    if (const auto* fitted = qobject_cast<const corvala::FitTextLabel*>(&widget)) return fitted->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) return field->text();
    return {};
}

// "QLabel 'text' (name) in Parent < Grandparent", enough to find it.
QString describe(const QWidget& widget) {
    QString line = QString::fromLatin1(widget.metaObject()->className());
    const QString text = shownTextOf(widget);
    if (!text.isEmpty()) line += QStringLiteral(" '%1'").arg(shortened(text));
    if (!widget.objectName().isEmpty()) line += QStringLiteral(" (%1)").arg(widget.objectName());
    QStringList owners;
    // Collects at most three class names, nearest first. Plain QWidget owners are skipped without
    // counting towards the three, as they would not help to find the widget.
    for (const QWidget* owner = widget.parentWidget(); owner && owners.size() < 3; owner = owner->parentWidget()) {
        const QString name = QString::fromLatin1(owner->metaObject()->className());
        if (name != QLatin1String("QWidget")) owners << name;
    }
    if (!owners.isEmpty()) line += QStringLiteral(" in ") + owners.join(QStringLiteral(" < "));
    return line;
}

QString sizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// The part of the widget its ancestors leave visible, in the coordinates of its window.
QRect visibleRect(const QWidget& widget) {
    // Begins with the widget's full rectangle and cuts it by each ancestor up to and including the
    // window. A widget 100 px wide at x 250 in a 300 px wide window keeps 50 px; one clipped away
    // entirely gives an empty rectangle. Siblings lying on top are not considered here; isHidden
    // looks for those.
    QRect shown(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    for (const QWidget* owner = widget.parentWidget(); owner; owner = owner->parentWidget()) {
        shown &= QRect(owner->mapTo(owner->window(), QPoint(0, 0)), owner->size());
        if (owner->isWindow()) break;
    }
    return shown;
}

bool isScrollViewport(const QWidget& widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area && area->viewport() == &widget;
}

// Content of a scroll area is judged by its size against the view, any other child by its geometry
// against the parent's rectangle. Windows are skipped because their position is not relative to a
// parent's area.
void checkPlace(const QWidget& widget, QStringList& findings) {
    const QWidget* parent = widget.parentWidget();
    if (!parent || widget.isWindow()) return;
    // Scrolled content may rightly be larger than the viewport. The static_cast below relies on
    // isScrollViewport having confirmed that the grandparent is a scroll area.
    if (isScrollViewport(*parent)) {
        const auto* area = static_cast<const QAbstractScrollArea*>(parent->parentWidget());
        // Being larger counts only where the user cannot scroll to the rest: the bar is switched
        // off or has no range. Content 500 px wide in a 400 px view passes with a bar maximum of
        // 100 and is reported with a maximum of 0.
        const bool wide = widget.width() > parent->width() &&
                          (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ||
                           area->horizontalScrollBar()->maximum() == 0);
        const bool tall = widget.height() > parent->height() &&
                          (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ||
                           area->verticalScrollBar()->maximum() == 0);
        if (wide || tall) {
            findings << QStringLiteral("%1 is %2 in a view of %3 that does not scroll there")
                            .arg(describe(widget), sizeText(widget.size()), sizeText(parent->size()));
        }
        // The position of scrolled content is not checked, since scrolling moves it past the
        // viewport's edges.
        return;
    }
    // A widget parked wholly outside (a panel waiting to slide in) is not seen.
    if (widget.geometry().isEmpty() || !parent->rect().intersects(widget.geometry())) return;
    // In a parent 300 px wide, a child at x 250 that is 60 px wide ends at 310 and is reported,
    // while one starting at x 300 has already been skipped as lying wholly outside.
    if (!parent->rect().contains(widget.geometry())) {
        findings << QStringLiteral("%1 at %2,%3 %4 reaches past its parent's %5")
                        .arg(describe(widget))
                        .arg(widget.x())
                        .arg(widget.y())
                        .arg(sizeText(widget.size()), sizeText(parent->size()));
    }
}

// The size a label's text needs, without wrapping.
QSize textSizeOf(const QLabel& label) {
    // With AutoText, QLabel itself uses mightBeRichText to choose how to draw, so the measurement
    // has to make the same choice; otherwise tags would be measured as visible letters.
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich) {
        // The huge rectangle leaves the text unconstrained, and without the single-line flag its
        // newlines still start new lines, so the height covers all of them.
        const QRect bounds = label.fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, label.text());
        return {bounds.width(), bounds.height()};
    }
    QTextDocument document;
    document.setDefaultFont(label.font());
    // A QTextDocument has a margin of its own by default, which would make the text seem larger
    // than it is.
    document.setDocumentMargin(0);
    document.setHtml(label.text());
    // Fractions are rounded up, so a width of 80.2 px counts as 81.
    return {static_cast<int>(std::ceil(document.idealWidth())), static_cast<int>(std::ceil(document.size().height()))};
}

// Compares the room a label or button has with what its text needs. A label is checked for height
// and width, and can yield a finding for each; a button is checked for width only.
void checkText(const QWidget& widget, QStringList& findings) {
    int needed = 0;
    int room = 0;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty() || label->wordWrap()) return;
        const QSize text = textSizeOf(*label);
        const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                             -label->margin());
        // Two pixels of excess are tolerated: text 20 px high in a room of 18 px passes, 21 px is
        // reported.
        if (text.height() > inside.height() + 2) {
            findings << QStringLiteral("%1 is cut: its text is %2 px high, the label %3 px")
                            .arg(describe(widget))
                            .arg(text.height())
                            .arg(inside.height());
        }
        needed = text.width();
        // A negative indent tells QLabel to work one out itself. It is counted as zero here, so
        // that it does not add to the room.
        room = inside.width() - std::max(0, label->indent());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        if (button->text().isEmpty()) return;
        QString text = button->text();
        // The ampersand marks a shortcut letter and is not drawn as a character, so its width must
        // not count.
        text.remove(QLatin1Char('&'));
        needed = button->fontMetrics().horizontalAdvance(text);
        if (!button->icon().isNull()) needed += button->iconSize().width();
        room = button->contentsRect().width();
    } else {
        return;
    }
    // One pixel is allowed for rounding: a need of 101 px in a room of 100 px passes, 102 px does
    // not.
    if (needed > room + 1) {
        findings << QStringLiteral("%1 is cut without an ellipsis: its text needs %2 px, it has %3")
                        .arg(describe(widget))
                        .arg(needed)
                        .arg(room);
    }
}

// Decides which widgets enter the overlap check. The casts accept subclasses too, so the app's own
// buttons and fields count if they derive from these Qt classes.
bool isInteractive(const QWidget& widget) {
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QTextEdit*>(&widget) ||
           qobject_cast<const QPlainTextEdit*>(&widget) || qobject_cast<const QAbstractItemView*>(&widget);
}

// Takes every pair once, as j starts after i. Only the visible parts are compared, so a field
// scrolled out of view does not collide with a button drawn where it would have been.
void checkOverlaps(const std::vector<QWidget*>& interactive, QStringList& findings) {
    for (std::size_t i = 0; i < interactive.size(); ++i) {
        for (std::size_t j = i + 1; j < interactive.size(); ++j) {
            QWidget* first = interactive[i];
            QWidget* second = interactive[j];
            // visibleRect gives coordinates relative to each widget's own window, so rectangles
            // from different windows cannot be compared.
            if (first->window() != second->window()) continue;
            // A control inside another, such as the line edit of a spin box, overlaps it by
            // design.
            if (first->isAncestorOf(second) || second->isAncestorOf(first)) continue;
            const QRect common = visibleRect(*first) & visibleRect(*second);
            if (common.isEmpty()) continue;
            findings << QStringLiteral("%1 and %2 overlap in %3 px at %4,%5")
                            .arg(describe(*first), describe(*second), sizeText(common.size()))
                            .arg(common.x())
                            .arg(common.y());
        }
    }
}

// The relative luminance of WCAG: each channel is made linear, then weighted by how bright the eye
// sees it. Black gives 0 and white gives 1.
double luminance(QRgb colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

// 1:1 to 21:1.
double contrastRatio(QRgb first, QRgb second) {
    const double a = luminance(first);
    const double b = luminance(second);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// What a widget draws as text or an icon, and the contrast it needs.
struct Mark {
    // A default Mark means there is nothing to measure, and checkContrast then leaves the widget
    // alone.
    bool shown = false;
    double needed = textContrast;
};

bool isLarge(const QFont& font) {
    // pixelSize is -1 for a font set in points, which is then converted at 96 dots per inch: 18 pt
    // becomes 24 px and is large, 14 pt becomes 19 px and is large only when bold.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96 / 72);
    return pixels >= largeTextPixels || (font.bold() && pixels >= largeBoldTextPixels);
}

// Text decides first; a picture or icon counts only when there is no text, and then needs the
// lower ratio. Fields get an empty Mark although shownTextOf reads them, so their contrast is not
// measured.
Mark markOf(const QWidget& widget) {
    if (!widget.isEnabled()) return {};
    const QString text = shownTextOf(widget).trimmed();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (!text.isEmpty()) return {true, isLarge(label->font()) ? largeContrast : textContrast};
        const bool picture = !label->pixmap().isNull();
        return {picture, largeContrast};
    }
    if (qobject_cast<const components::ElidedLabel*>(&widget) || qobject_cast<const corvala::FitTextLabel*>(&widget)) {
        return {!text.isEmpty(), isLarge(widget.font()) ? largeContrast : textContrast};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        if (!text.isEmpty()) return {true, isLarge(button->font()) ? largeContrast : textContrast};
        return {!button->icon().isNull(), largeContrast};
    }
    return {};
}

// Pairs of the brand's own colours (text or icon on fill) that fall short
// of the ratio: the grey of secondary text on white and on the dark slate,
// white on the orange, green and red fills, red text on white. Which colours
// replace them is the design's decision; until then the check names every
// other faint spot and these pass.
struct BrandPair {
    QRgb mark;
    QRgb fill;
};
constexpr BrandPair brandPairsUnderThreshold[] = {
    {0xff868b95, 0xffffffff}, {0xff868b95, 0xff313a49}, {0xffffffff, 0xffff4f12}, {0xffffffff, 0xff57d9b7},
    {0xffffffff, 0xffeb3728}, {0xffeb3728, 0xffffffff}, {0xffffffff, 0xff868b95}, {0xffeb3728, 0xff313a49},
    // The operator's "ready for calls" button, drawn at 70 % opacity on purpose.
    {0xffc1c4c8, 0xffc14923},
};

// Each channel may differ by up to 40, because smoothed edges and blending shift the drawn
// colours: a listed 0x86 (134) matches values from 94 to 174.
bool near(QRgb first, QRgb second) {
    constexpr int slack = 40;
    return std::abs(qRed(first) - qRed(second)) <= slack && std::abs(qGreen(first) - qGreen(second)) <= slack &&
           std::abs(qBlue(first) - qBlue(second)) <= slack;
}

bool isBrandPair(QRgb mark, QRgb fill) {
    for (const auto& pair : brandPairsUnderThreshold) {
        // Both colours must match in their own roles, mark with mark and fill with fill.
        if (near(pair.fill, fill) && near(pair.mark, mark)) return true;
    }
    return false;
}

// The commonest colour along the edge of the area: what the text or icon lies on.
QRgb fillAround(const QImage& picture, const QRect& area) {
    std::unordered_map<QRgb, int> counts;
    const auto count = [&](int x, int y) { ++counts[picture.pixel(x, y) | 0xff000000u]; };
    for (int x = area.left(); x <= area.right(); ++x) {
        count(x, area.top());
        count(x, area.bottom());
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        count(area.left(), y);
        count(area.right(), y);
    }
    QRgb fill = 0;
    int most = 0;
    for (const auto& [colour, seen] : counts) {
        if (seen > most) {
            most = seen;
            fill = colour;
        }
    }
    return fill;
}

// Whether something else (a panel slid over it) lies on the widget's middle.
bool isHidden(QWidget& window, const QWidget& widget) {
    const QPoint middle = widget.mapTo(&window, widget.rect().center());
    const QWidget* top = window.childAt(middle);
    return top && top != &widget && !widget.isAncestorOf(top) && !top->isAncestorOf(&widget);
}

void checkContrast(QWidget& window, const QWidget& widget, const QImage& picture, QStringList& findings) {
    const Mark mark = markOf(widget);
    if (!mark.shown || isHidden(window, widget)) return;
    const QRect area = visibleRect(widget) & picture.rect();
    if (area.width() < 3 || area.height() < 3) return;
    // A button's fill and text lie inside its border and rounded corners.
    const QRect inside = area.adjusted(3, 3, -3, -3);
    // The trimmed area is used only if at least 3 px remain each way: a 9 px high button leaves 3
    // px, while an 8 px one is scanned whole.
    const bool button = qobject_cast<const QAbstractButton*>(&widget) && inside.width() > 2 && inside.height() > 2;
    const QRect scanned = button ? inside : area;
    const QRgb fill = fillAround(picture, scanned);
    QRgb strongest = fill;
    double best = 1;
    for (int y = scanned.top(); y <= scanned.bottom(); ++y) {
        // Reading the line as QRgb needs 32 bits per pixel, which the conversion to Format_RGB32
        // in checkWindow provides. The top byte is then set so that equal colours compare equal.
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = scanned.left(); x <= scanned.right(); ++x) {
            const double ratio = contrastRatio(fill, line[x] | 0xff000000u);
            if (ratio > best) {
                best = ratio;
                strongest = line[x] | 0xff000000u;
            }
        }
    }
    // A best of 1 means nothing differs from the fill, so there is no mark to judge. The 0.005
    // matches the two decimals printed: 4.496 would read as 4.50 and passes a need of 4.5.
    if (best == 1 || best + 0.005 >= mark.needed || isBrandPair(strongest, fill)) return;
    findings << QStringLiteral("%1 has a contrast of %2:1 (%3 on %4), needs %5:1")
                    .arg(describe(widget))
                    .arg(best, 0, 'f', 2)
                    .arg(QColor(strongest).name(), QColor(fill).name())
                    .arg(mark.needed, 0, 'f', 1);
}

// The topmost shown cover (a modal alert, the loading mask): what lies
// outside it is dimmed and out of reach, so only what is inside it counts.
const QWidget* topCover(QWidget& window) {
    // The highest level wins, and among equal levels the first one found stays. Null means that no
    // cover is shown and the whole window counts.
    const platform::overlays::WindowCover* top = nullptr;
    for (const auto* cover : window.findChildren<platform::overlays::WindowCover*>()) {
        if (cover->isVisible() && (!top || cover->level() > top->level())) top = cover;
    }
    return top;
}

void checkWindow(QWidget& window, QStringList& findings) {
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QWidget* cover = topCover(window);
    std::vector<QWidget*> interactive;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Child windows such as popups are left out here, as layoutFindings gives visible popups a
        // pass and a picture of their own.
        if (!widget->isVisible() || widget->isWindow()) continue;
        checkPlace(*widget, findings);
        // The place check above still runs for widgets behind the cover; from here on only the
        // cover and what it contains are looked at.
        if (cover && cover != widget && !cover->isAncestorOf(widget)) continue;
        checkText(*widget, findings);
        checkContrast(window, *widget, picture, findings);
        // Scroll bars are sliders by class and would otherwise be listed, as would parts sitting
        // directly in an item view, such as its headers.
        if (isInteractive(*widget) && !qobject_cast<const QScrollBar*>(widget) &&
            !qobject_cast<const QAbstractItemView*>(widget->parentWidget())) {
            interactive.push_back(widget);
        }
    }
    checkOverlaps(interactive, findings);
}

}  // namespace

QStringList layoutFindings(QWidget& window) {
    QStringList findings;
    checkWindow(window, findings);
    for (QWidget* popup : QApplication::topLevelWidgets()) {
        if (popup != &window && popup->windowType() == Qt::Popup && popup->isVisible()) checkWindow(*popup, findings);
    }
    // Widgets that share class, text, owners and measurements produce identical lines, of which
    // the first is kept.
    findings.removeDuplicates();
    return findings;
}

}  // namespace tour
