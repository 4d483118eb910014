#pragma once

// Parts the scenes lay themselves out with.

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <initializer_list>
#include <string>

class QFrame;
class QLabel;
class QLayout;
class QWidget;

namespace corvala {
class MainWindowLink;
}

namespace tour {

// Data that stresses a layout, for every scene that shows such a thing: a
// display name of 60 characters, a number of 30 digits, a Russian name, a
// name that looks like markup (it must show as these characters).
inline const std::string longName = "Maximilian Alexander Konstantinopolsky-Wolkenstein Habsburgs";
inline const std::string longNumber = "123456789012345678901234567890";
inline const std::string russianName = "Александра Константиновна Преображенская";
inline const std::string markupName = "<b>Oleg</b> <i>Markov</i>";

QLabel* text(const QString& shown, const QFont& font, const QColor& colour);
// What a part of the scene shows: small grey text.
QLabel* caption(const QString& shown);
QWidget* page(QLayout* layout);
// The widgets side by side from the left; spacing -1 is the style's.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = -1);
// A swatch of a colour with a light frame.
QFrame* chip(const QColor& colour, QSize size);

// Screens that size or read the main window do it through the window port: a
// fake one here, made on first need and kept for the whole tour like the
// window it stands for.
void needMainWindow();

// The link a child window keeps to window 0, answering every call with nothing.
corvala::MainWindowLink& silentMainWindow();

}  // namespace tour
