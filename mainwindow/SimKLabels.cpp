/*
 * Turns a final sim-K record into the panel's label texts. SimKTexts formats each flat and steep
 * reading at its own axis through AtAxis, with the steep axis from SteepAxisOf, and NoSimKTexts
 * fills every text with a dash.
 */
#include "mainwindow/SimKLabels.h"

#include "common/NumberFormat.h"

namespace {

std::string AtAxis(double value, const char* picture, double axis)
{
    return Format(value, picture) + " @ " + Format(axis, "##0") + "\xC2\xB0";
}

} // namespace

// Adds 90 and folds back at most once. Flat 170 gives 260, which becomes 80. Only results above
// 180 fold, so exactly 180 stays.
double SteepAxisOf(double flatAxis)
{
    const double steep = flatAxis + 90;
    return steep > 180 ? steep - 180 : steep;
}

SimKLabelTexts SimKTexts(const FinalSimKRecord& k, bool tiltDash)
{
    const double steepAxis = SteepAxisOf(k.FlatAxis);
    SimKLabelTexts t;
    t.FlatR = AtAxis(k.FlatR0, "##0.00", k.FlatAxis);
    t.SteepR = AtAxis(k.SteepR0, "##0.00", steepAxis);
    t.FlatP = AtAxis(k.FlatP, "#0.000", k.FlatAxis);
    t.SteepP = AtAxis(k.SteepP, "#0.000", steepAxis);
    t.FlatE = k.FlatEValid ? AtAxis(k.FlatE, "#0.000", k.FlatAxis) : "-----";
    t.SteepE = k.SteepEValid ? AtAxis(k.SteepE, "#0.000", steepAxis) : "-----";
    t.Tilt = tiltDash ? "-" : Format(k.TiltDegrees, "##0.0") + "\xC2\xB0";
    return t;
}

SimKLabelTexts NoSimKTexts()
{
    return {"-", "-", "-", "-", "-", "-", "-"};
}
