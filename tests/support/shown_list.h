#pragma once

// The contacts list in sight inside a tab: a tab keeps its groups' list,
// hidden, while a search's list is shown. GUI thread.

#include <QWidget>

#include "app/features/contacts/screens/virtual_rows.h"

namespace test_support {

inline corvala::VirtualRows* shownList(QWidget* tab) {
    for (auto* rows : tab->findChildren<corvala::VirtualRows*>()) {
        if (rows->isVisibleTo(tab)) return rows;
    }
    return nullptr;
}

}  // namespace test_support
