#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/box_store/box_event.h"
#include "app/core/storage/stored_records.h"

class QCheckBox;
class QFrame;
class QLabel;
class QVBoxLayout;

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

struct CodecSource;

// One codec of the list: a check box (ticked while it has a priority), its
// name and a drag handle; `dragging` draws the row raised.
class DraggableCodec : public QWidget {
    Q_OBJECT
public:
    DraggableCodec(const AppCodec& codec, bool dragging, int position, QWidget* parent = nullptr);

    QCheckBox& checkBox() { return *box_; }
    QLabel& handle() { return *handle_; }
    int position() const { return position_; }
    void setDragging(bool dragging);

private:
    QCheckBox* box_;
    QLabel* handle_;
    int position_;
};

// The user's codecs in list order, rebuilt after every change of the box. A
// tick gives the codec the priority of its row, clearing gives 0; a drag,
// started on a row's handle only, reorders the list and gives every enabled
// codec the priority of its new row. With no codec on, a warning shows.
class DraggableCodecs : public QWidget {
    Q_OBJECT
public:
    explicit DraggableCodecs(platform::state::Scope& scope, QWidget* parent = nullptr);

    std::vector<DraggableCodec*> rows() const { return rows_; }
    QLabel& warning() { return *warning_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleBuild();
    void build();
    // The gap before the row under y (the list's length below the last row).
    int gapAt(int y) const;
    void drop(int from, int to);

    std::shared_ptr<CodecSource> source_;
    store::Subscription watching_;
    bool buildDue_ = false;
    std::vector<std::shared_ptr<AppCodec>> shown_;
    std::vector<DraggableCodec*> rows_;
    QVBoxLayout* list_;
    QLabel* warning_;
    QFrame* dropMark_;
    std::optional<int> dragged_;
};

}  // namespace corvala::settings_pages
