#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <vector>

class QFrame;
class QLineEdit;
class QVBoxLayout;

namespace components {

// Sizes of a SearchableDropdown.
struct DropdownLook {
    QSize closedSize{200, 40};
    int sideInset = 16;  // left and right of the closed field's text
    int searchAreaHeight = 50;
    int entryHeight = 30;
    int popupMaxHeight = 300;
};

// A drop-down list with a search field: closed, a field that shows one line
// of text (cut with "…"); a press opens a popup below it with the search
// field on top and the entries under it, scrolling past the popup's
// greatest height. An entry stays listed while its filter text, lower-cased,
// contains the lower-cased search text. The popup closes on a choice, on a
// press outside it, on Escape and through closePopup(); the search text is
// cleared as it closes.
class SearchableDropdown : public QAbstractButton {
    Q_OBJECT
public:
    struct Entry {
        QString filterText;
        // The entry's row, entryHeight high; built whenever the list is shown.
        std::function<QWidget*()> build;
    };

    explicit SearchableDropdown(DropdownLook look = {}, QWidget* parent = nullptr);

    // What the closed field shows (plain text).
    void setShown(const QString& text, const QColor& colour, const QFont& font);
    const QString& shownText() const { return shown_; }
    const QColor& shownColour() const { return shownColour_; }
    void setSearchHint(const QString& hint);
    void setEntries(std::vector<Entry> entries);
    int entryCount() const { return static_cast<int>(entries_.size()); }

    void openPopup();
    void closePopup();
    bool isPopupOpen() const;
    QString searchText() const;
    void setSearchText(const QString& text);
    // The entries listed now, by their index in setEntries' list.
    std::vector<int> listedEntries() const;

    QSize sizeHint() const override { return look_.closedSize; }

signals:
    void chosen(int index);
    void searchTextChanged(const QString& text);
    void popupClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relist();

    DropdownLook look_;
    QString shown_;
    QColor shownColour_;
    QFrame* popup_;
    QLineEdit* search_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    std::vector<Entry> entries_;
    std::vector<int> listed_;
};

}  // namespace components
