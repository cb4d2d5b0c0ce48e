/*
 * Validates and stores spin-box values, and builds boxes from design settings. Design leaves
 * decimals, visible, enabled and blank at their defaults.
 */
#include "editors/EditorBox.h"

#include "common/UiServices.h"

#include <cmath>

bool EditorBox::Set(double x)
{
    if (!std::isfinite(x) || x < min || x > max) {
        Ui().Beep();
        Ui().Beep();
        return false;
    }
    value = x;
    blank = false;
    return true;
}

EditorBox EditorBox::Design(double start, double min, double max, double increment)
{
    EditorBox box;
    box.value = start;
    box.min = min;
    box.max = max;
    box.increment = increment;
    return box;
}
