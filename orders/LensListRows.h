#pragma once

#include "orders/PrintSelectRules.h"

#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QWidget;

// One eye's list of exams and their lenses as the order dialog and the exchange window
// show it: rows laid out in twips inside a white content panel, each lens row with the
// button `makeButton` gives it (a radio button or a check box) at 6500.
struct LensListRows
{
    struct Labels
    {
        QLabel* type;
        QLabel* details;
        QLabel* date;
    };
    QWidget* content = nullptr;
    std::vector<Labels> labels;             // one per row
    std::vector<QAbstractButton*> buttons;  // one per lens row, in order
};

inline constexpr int LensListTwips = 15;
inline constexpr int LensListWidth = 8055;
inline constexpr int LensListHeight = 2415;

LensListRows BuildLensListRows(const PrintSelectRules::Eye& eye, bool right,
                               const std::function<QAbstractButton*(QWidget* content)>& makeButton);
