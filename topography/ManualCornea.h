#pragma once

#include "common/ExamRecord.h"

// Builds the model of a typed-keratometry exam ("Manual"): a toric conic from R0Flat,
// R0Steep (mm), PFlat, PSteep and FlatAxis (degrees). Sets ManualExam and AnalysisOK,
// fills the height, axial, power and tangential grids (101 rows x 31 rings, 0.17 mm
// apart) and sets the three surface splines from them, writes InstrumentSimK's radii, axis
// and eccentricities, makes the exam current and derives FinalSimK. The exam is not
// changed. Where the typed surface has no value (a square root of a negative, a zero
// divisor) the height is MissingHeight and the radii and power are 0.
void BuildManualCornea(const ExamRecord& exam);

// Height (mm, 0 at the apex, negative outwards) of the typed surface of ManualExamRecord at
// (x, y) of the instrument plane; MissingHeight where the surface has no value.
double ManualCorneaHeightAt(double x, double y);

// Apical radius or shape factor along the direction (x', y') of the flat-meridian frame,
// between the flat value a and the steep value b: (x'^2 + y'^2) / (x'^2 / a + y'^2 / b).
// Equal values give that value; raises ArithError where the formula divides by 0.
double InterpolateMeridian(double a, double b, double xf, double yf);
