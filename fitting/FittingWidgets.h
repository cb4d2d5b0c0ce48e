#pragma once

#include <QString>

#include <string>

class QLabel;
class QWidget;
class Spinex1;

// Small helpers the fitting windows share to build their fields.

inline QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

struct SpinSetup
{
    double Min = 0;
    double Max = 0;
    double Increment = 0;
    int Decimals = 2;
    bool Signed = false;
    bool Arrows = true;
    double Value = 0;
};

// A numeric field named like its control, with the window's font.
Spinex1* MakeSpin(QWidget* parent, const char* name, const SpinSetup& setup);

// A label named like its control.
QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr);

// A bordered white result label.
QLabel* MakeResultLabel(QWidget* parent, const char* name);

// The number at the start of a typed text, read with the user's decimal separator.
double TypedVal(const QString& text);

// Centres a top-level window of the given size in twips on the screen.
void CentreInTwips(QWidget* window, int widthTwips, int heightTwips);
