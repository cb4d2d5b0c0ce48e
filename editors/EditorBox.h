#pragma once

#include <string>

// A spin box as the editors' logic sees it: the number, its limits and step, and whether
// it is shown and takes the arrows. Writing a number outside the limits (or not finite)
// sounds two beeps and changes nothing, as the spin box itself does.
struct EditorBox
{
    double value = 0;
    double min = 0;
    double max = 0;
    double increment = 0;
    int decimals = 2;
    bool visible = true;
    bool enabled = true;
    bool blank = false; // the shown text was emptied; value stays

    // False (two beeps, nothing changed) for a value outside [min, max].
    bool Set(double x);
    // The box's design settings: limits, step and its design value.
    static EditorBox Design(double start, double min, double max, double increment);
};
