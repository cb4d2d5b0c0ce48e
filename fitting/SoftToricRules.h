#pragma once

// The soft toric mislocation calculator's optics, apart from its window. Powers D, axes and
// angles degrees (a positive angle turns the lens counter-clockwise as the practitioner
// sees it), lengths mm.

inline constexpr double ToricPi = 3.1415926;

struct SphCylAxis
{
    double Sph = 0;
    double Cyl = 0;
    double Axis = 0;
};

// Sum of two sphero-cylinders whose axes cross obliquely, in minus-cylinder form with the
// axis in (0, 180]. False, out untouched, on an arithmetic error.
bool CalcCrossCyl(double s1, double c1, double a1, double s2, double c2, double a2, SphCylAxis& out);

// Axis of the next lens: base axis - angle, less 180 above 180; below 0 it becomes its
// integer part + 180 (what the next-lens axis box makes of it).
double NextLensAxis(double baseAxis, double angle);

// The refraction a lens of power `lens` turned by `angle` induces: the lens crossed with its
// own negative at the turned axis (a cylinder of 0 counts as 0.0001). False on an error.
bool InducedError(const SphCylAxis& lens, double angle, SphCylAxis& out);

// The lens turn (degrees) for a horizontal drag travel d on a lens drawn with radius r2:
// arcsin(d / r2) up to r2, 2 arcsin(d / (2 r2)) beyond. 0 for r2 not above 0.
double DragTurn(double travel, double r2);

// The lens power from the ocular prescription: with `round025` sphere and cylinder to
// 0.25 D steps as shown (two decimals) and the axis to a whole degree; else unchanged.
SphCylAxis LensPowerFromOcular(const SphCylAxis& ocular, bool round025);

// Roundings no command uses. Axes give whole degrees; powers lie 0.00001 above their step.
double NearestAxis10(double axis);
double NearestAxis5(double axis);
double Nearest050(double power);
double Nearest025P(double power);
double Nearest025M(double power);

// ||measured| - |nominal|| within the tolerance the nominal magnitude sets.
bool SphWithinTolerance(double measured, double nominal);
bool CylWithinTolerance(double measured, double nominal);
bool AxisWithinTolerance(double measured, double nominal);
