#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace platform::overlays {

// A shown, active window whose page holds a focused field, a button and
// window shortcuts on Enter and Escape (as the home page's call keys), each
// counting what reached it.
struct CoveredWindow {
    CoveredWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
            auto* shortcut = new QShortcut(QKeySequence(key), &window);
            QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        }
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
        field->setFocus();
    }

    // A key as the user types it: to whatever has the focus, shortcuts first.
    void type(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // A click as the user makes it: to whatever lies on top at that point.
    void click(QPoint at) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at); }
    void clickButton() { click(button->geometry().center()); }

    QWidget window;
    QLineEdit* field = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("beneath"));
    int clicks = 0;
    int shortcuts = 0;
};

}  // namespace platform::overlays
