#pragma once

// Finding a settings page's rows by their labels and using them as the user does.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "app/features/settings/screens/dropdown_setting.h"
#include "app/features/settings/screens/text_setting.h"
#include "app/ui/styles/text_field.h"
#include "tests/support/event_loop.h"

namespace corvala {

// The row of the page whose label reads `label`.
template <typename Row>
Row* row(QWidget& page, const QString& label) {
    for (auto* candidate : page.findChildren<Row*>()) {
        for (auto* text : candidate->template findChildren<QLabel*>()) {
            if (text->text() == label) return candidate;
        }
    }
    return nullptr;
}

inline void choose(settings_pages::DropdownSetting& dropdown, const QString& item) {
    const int index = dropdown.comboBox().findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    dropdown.comboBox().setCurrentIndex(index);
    emit dropdown.comboBox().activated(index);
}

// Types `value` into the field and moves the focus to `elsewhere`.
inline void type(settings_pages::TextSetting& text, const QString& value, QWidget& elsewhere) {
    text.field().lineEdit().setFocus();
    ASSERT_TRUE(test_support::waitUntil([&] { return text.field().lineEdit().hasFocus(); }));
    text.field().lineEdit().setText(value);
    elsewhere.setFocus();
    ASSERT_TRUE(test_support::waitUntil([&] { return !text.field().lineEdit().hasFocus(); }));
}

}  // namespace corvala
