#pragma once

#include "common/OneBasedArray.h"

// Zone tables of the five-curve Velora family: rows k = 0..44, columns j = 0..5. Column 0
// is the base curve 7.00 + 0.05 k, columns 1..4 the radii of zones 2..5 (mm). Rows 41..44
// and column 5 stay 0. Group A is the 9.3 mm lens, group B the 9.8 mm lens.
struct VeloraZoneTable
{
    static constexpr int Rows = 45;
    static constexpr int Columns = 6;
    double cell[Rows][Columns]{};

    // Raises ArithError for a row or column outside the table.
    double operator()(int k, int j) const
    {
        return cell[CheckedIndex(k, 0, Rows - 1)][CheckedIndex(j, 0, Columns - 1)];
    }
};

extern VeloraZoneTable VeloraZoneTableA;
extern VeloraZoneTable VeloraZoneTableB;

// Fill the tables; called once at start-up, before any Velora lens is set.
void InitVeloraTableA();
void InitVeloraTableB();

// Row of base curve R: R rounded to 0.05 mm, then (R' - 7.00) / 0.05. May lie outside the
// table; raises ArithError only for a value that is not finite.
int VeloraTableRow(double R);

// Zone radii r(1..5) of row k of the group's table (group A when groupA). False, r
// untouched, for a row outside 0..44 or a row holding a zero radius (rows 41..44).
bool VeloraRowRadii(bool groupA, int k, List10& r);

// Zone diameters d(1..5) of the group for base curve r1 (d(5) is the total diameter).
void VeloraZoneDiameters(bool groupA, double r1, List10& d);
