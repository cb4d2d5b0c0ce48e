#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Labels and buttons of the exam and lens pages, placed in pixels of their page.
QLabel* PageLabel(QWidget* parent, const QString& text, int x, int y, int w, const char* name = nullptr);
QPushButton* PageButton(QWidget* parent, const QString& text, const char* name, int x, int y, int w);
