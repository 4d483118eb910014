#include "app/ui/components/safe_string_with_query.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/ui/styles/design.h"

namespace components {
namespace {

const QChar ellipsis(0x2026);

qreal advance(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

// The longest start of text (whole characters) that fits in room with an
// ellipsis after it, the ellipsis included; empty when not even that fits.
// Measured as the runs are, so that a run cut here always fits.
QString cutToFit(const QString& text, const QFont& font, qreal room) {
    if (advance(font, ellipsis) > room) return {};
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
        if (advance(font, text.left(end) + ellipsis) > room) break;
        fits = end;
    }
    return text.left(fits) + ellipsis;
}

// Finds a query in texts in any letter case, as QString::indexOf with
// Qt::CaseInsensitive does: each UTF-16 unit compared after simple case
// folding. That search folds through the Unicode tables unit by unit, which
// took most of the time of a keystroke over a large directory; here folding
// is one look-up in a table of all 65,536 units, built once. A query with
// surrogates (outside the Basic Multilingual Plane) is left to QString, which
// folds surrogate pairs as characters.
class QueryFinder {
public:
    explicit QueryFinder(const QString& query) : query_(query) {
        const char16_t* fold = foldedUnits();
        for (const QChar unit : query) {
            if (unit.isSurrogate()) {
                folded_.clear();
                return;
            }
            folded_.push_back(fold[unit.unicode()]);
        }
    }

    qsizetype find(const QString& text, qsizetype from) const {
        if (folded_.isEmpty()) return text.indexOf(query_, from, Qt::CaseInsensitive);
        const char16_t* fold = foldedUnits();
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype length = folded_.size();
        for (qsizetype at = from; at + length <= text.size(); ++at) {
            qsizetype matched = 0;
            while (matched < length && fold[units[at + matched]] == folded_[matched]) ++matched;
            if (matched == length) return at;
        }
        return -1;
    }

private:
    static const char16_t* foldedUnits() {
        static const std::unique_ptr<char16_t[]> table = [] {
            auto units = std::make_unique<char16_t[]>(0x10000);
            for (char32_t unit = 0; unit < 0x10000; ++unit) {
                const char32_t folded = QChar::isSurrogate(unit) ? unit : QChar::toCaseFolded(unit);
                units[unit] = static_cast<char16_t>(folded < 0x10000 ? folded : unit);
            }
            return units;
        }();
        return table.get();
    }

    const QString& query_;
    QVarLengthArray<char16_t, 32> folded_;
};

}  // namespace

HighlightSegments highlightSegments(const QString& text, const QString& query) {
    HighlightSegments segments;
    if (text.isEmpty()) return segments;
    qsizetype from = 0;
    if (!query.isEmpty()) {
        const QueryFinder finder(query);
        for (qsizetype found = finder.find(text, 0); found >= 0; found = finder.find(text, from)) {
            if (found > from) segments.push_back({from, found - from, false});
            segments.push_back({found, query.size(), true});
            from = found + query.size();
        }
    }
    if (from < text.size()) segments.push_back({from, text.size() - from, false});
    return segments;
}

SafeTileQueryString::SafeTileQueryString(const QString& query, const QString& text, QueryTextStyle style,
                                         QWidget* parent)
    : QWidget(parent), query_(query), text_(text), style_(std::move(style)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    restyle();
}

void SafeTileQueryString::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    restyle();
}

void SafeTileQueryString::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    restyle();
}

void SafeTileQueryString::setStyle(QueryTextStyle style) {
    style_ = std::move(style);
    restyle();
}

void SafeTileQueryString::restyle() {
    const QColor plainColour = style_.unselectedTextColor.value_or(styles::DesignStorage::colors().nearBlack());
    runs_.clear();
    if (query_.isEmpty()) {
        QFont plain = font();
        plain.setWeight(style_.fontWeight.value_or(QFont::Medium));
        if (style_.fontSize) plain.setPixelSize(*style_.fontSize);
        runs_.push_back({text_, plain, plainColour, advance(plain, text_)});
    } else {
        const styles::BaseTextStyles& textStyles = styles::DesignStorage::textStyles();
        QFont match = textStyles.regular14();
        match.setWeight(QFont::Black);
        match.setUnderline(true);
        const QColor matchColour = styles::DesignStorage::colors().red();
        for (const HighlightSegment& segment : highlightSegments(text_, query_)) {
            const QString text = text_.mid(segment.start, segment.length);
            const QFont& font = segment.match ? match : textStyles.medium14();
            runs_.push_back({text, font, segment.match ? matchColour : plainColour, advance(font, text)});
        }
    }
    updateGeometry();
    update();
}

// Runs that fit in width: all of them when they fit, else the whole runs
// before the overflow and the overflowing one cut with an ellipsis. Where
// no room for an ellipsis is left, the run before is cut instead.
std::vector<SafeTileQueryString::Run> SafeTileQueryString::fitted(qreal width) const {
    qreal total = 0;
    for (const Run& run : runs_) total += run.width;
    if (total <= width) return runs_;

    std::vector<Run> shown;
    qreal x = 0;
    auto next = runs_.begin();
    for (; next != runs_.end() && x + next->width <= width; ++next) {
        shown.push_back(*next);
        x += next->width;
    }
    if (next == runs_.end()) return shown;
    Run cut = *next;
    for (;;) {
        cut.text = cutToFit(cut.text, cut.font, width - x);
        cut.width = advance(cut.font, cut.text);
        if (!cut.text.isEmpty() || shown.empty()) break;
        cut = shown.back();
        shown.pop_back();
        x -= cut.width;
    }
    if (!cut.text.isEmpty()) shown.push_back(cut);
    return shown;
}

QString SafeTileQueryString::shownText() const {
    QString shown;
    for (const Run& run : fitted(width())) shown += run.text;
    return shown;
}

qreal SafeTileQueryString::lineHeight() const {
    qreal height = 0;
    for (const Run& run : runs_) height = std::max(height, QFontMetricsF(run.font).height());
    return runs_.empty() ? QFontMetricsF(font()).height() : height;
}

QSize SafeTileQueryString::sizeHint() const {
    qreal width = 0;
    for (const Run& run : runs_) width += run.width;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(lineHeight()))};
}

QSize SafeTileQueryString::minimumSizeHint() const {
    const QFont& first = runs_.empty() ? font() : runs_.front().font;
    return {static_cast<int>(std::ceil(advance(first, ellipsis))), static_cast<int>(std::ceil(lineHeight()))};
}

void SafeTileQueryString::paintEvent(QPaintEvent*) {
    qreal ascent = 0;
    for (const Run& run : runs_) ascent = std::max(ascent, QFontMetricsF(run.font).ascent());
    const qreal baseline = (height() - lineHeight()) / 2 + ascent;
    QPainter painter(this);
    qreal x = 0;
    for (const Run& run : fitted(width())) {
        painter.setFont(run.font);
        painter.setPen(run.colour);
        painter.drawText(QPointF(x, baseline), run.text);
        x += run.width;
    }
}

void SafeTileQueryString::changeEvent(QEvent* event) {
    // Without a query the text takes the inherited font.
    if (event->type() == QEvent::FontChange) restyle();
    QWidget::changeEvent(event);
}

}  // namespace components

#include "moc_safe_string_with_query.cpp"
