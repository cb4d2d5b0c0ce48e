#pragma once

#include "common/BackSurface.h"
#include "common/OneBasedArray.h"

// Smooth periphery of the ultra and varifocal Velora designs: beyond the optic zone the
// base-curve sphere is lifted by a6 u^6 + ... + a2 u^2, u the distance from the optic zone
// edge, through the lift of the five-curve surface at d(2), d(3), d(4), two thirds across
// the last zone, and d(5). coeff(1..5) hold a2..a6. PolyPeripherySag and
// SetTempProgEccSurface are declared with the other design evaluators in DesignSags.h.

// Five fit positions u(1..5) (mm).
using PowerList = OneBasedArray<double, 5>;

// 10 x 10 table indexed from 1 of which 1..5 are used.
struct PowerMatrix
{
    OneBasedArray<List10, 10> row;
    double& operator()(int k, int j) { return row(k)(j); }
    double operator()(int k, int j) const { return row(k)(j); }
};

// Minors of the matrix A(i, c) = u(i)^(c+1) over the given rows and columns (ascending).
double PowerDet2(const PowerList& u, int i, int j, int p, int q);
double PowerDet3(const PowerList& u, int i, int j, int k, int p, int q, int r);
double PowerDet4(const PowerList& u, int i, int j, int k, int l, int p, int q, int r, int s);

// M = adjugate of A: M(k, j) = (-1)^(j+k) times the minor without row j and column k.
void PowerAdjugate5(PowerMatrix& M, const PowerList& u);

// Writes coeff(1..5) from the zone radii r(1..5) and diameters d(1..5) and nothing else.
// Raises ArithError (a zone narrower than its chord, coinciding fit points).
void FitPeripheryPolynomial(BackSurface& bs);
