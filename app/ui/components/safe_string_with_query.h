#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVarLengthArray>
#include <QWidget>
#include <optional>
#include <vector>

namespace components {

// One stretch of a text: plain, or an occurrence of the search query.
struct HighlightSegment {
    qsizetype start = 0;
    qsizetype length = 0;
    bool match = false;

    friend bool operator==(const HighlightSegment&, const HighlightSegment&) = default;
};

using HighlightSegments = QVarLengthArray<HighlightSegment, 8>;

// Splits text into plain stretches and occurrences of query, in order and
// covering the whole text. Occurrences are found from the left without
// overlapping, in any letter case, inside words too; the query is taken as
// plain characters. An empty query gives one plain stretch; an empty text
// none. The contact and history lists run this for each visible row at each
// keystroke, so it allocates nothing for up to eight stretches.
HighlightSegments highlightSegments(const QString& text, const QString& query);

// A text from outside (a name, a number, a PIN) on one line, left-aligned,
// painted as the characters it holds (never read as markup) and cut with
// "…" where it overflows. With a query, its occurrences are red, of the
// heaviest weight and underlined, the rest 14 px medium in the unselected
// colour. Without one (null or empty), the text is in `fontWeight` (medium
// unless given) in the unselected colour at `fontSize` px, or at the
// inherited size when none is given.
struct QueryTextStyle {
    std::optional<int> fontSize{};
    // The brand's near-black when none is given.
    std::optional<QColor> unselectedTextColor{};
    // Of the text without a query; medium when none is given.
    std::optional<QFont::Weight> fontWeight{};
};

class SafeTileQueryString : public QWidget {
    Q_OBJECT
public:
    SafeTileQueryString(const QString& query, const QString& text, QueryTextStyle style = {},
                        QWidget* parent = nullptr);

    void setQuery(const QString& query);
    void setText(const QString& text);
    void setStyle(QueryTextStyle style);
    const QString& text() const { return text_; }
    // The characters painted at the current width, "…" included.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Run {
        QString text;
        QFont font;
        QColor colour;
        // The text's advance in the font, measured once: shaping is most of
        // the cost of painting a list of these.
        qreal width = 0;
    };

    void restyle();
    std::vector<Run> fitted(qreal width) const;
    qreal lineHeight() const;

    QString query_;
    QString text_;
    QueryTextStyle style_;
    std::vector<Run> runs_;
};

}  // namespace components
