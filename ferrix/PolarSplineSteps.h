// Small single-purpose steps of the polar smoothing spline fit.
// Indices follow the B-spline literature: knots and matrix rows are 1-based
// in the arguments (t[1] is the first knot, so callers pass t - 1 style views
// through the Knots helper below). Banded matrices are stored row by row:
// element (i, j) of an n x width band lives at a[(i - 1) * ld + (j - 1)],
// where column j of row i is the unknown i + j - 1.
#pragma once

#include <cmath>

namespace ferrix {

// Read-only 1-based view of a knot vector.
struct Knots {
    const double* p;
    double operator()(int i) const { return p[i - 1]; }
};

// Values h[0..3] of the four cubic B-splines that do not vanish on
// [t(l), t(l+1)), at arg (de Boor-Cox recurrence; coincident knots give 0).
void CubicBsplineValues(Knots t, int l, double arg, double h[4]);

// Givens rotation that zeroes piv against the diagonal element ww (>= 0);
// ww receives the new diagonal.
inline void GivensParameters(double piv, double& ww, double& co, double& si)
{
    const double store = piv < 0 ? -piv : piv;
    double dd;
    if (store >= ww) {
        const double r = ww / piv;
        dd = store * std::sqrt(1.0 + r * r);
    } else {
        const double r = piv / ww;
        dd = ww * std::sqrt(1.0 + r * r);
    }
    co = ww / dd;
    si = piv / dd;
    ww = dd;
}

// Applies a Givens rotation to the pair (a, b): a is the new row's entry,
// b the triangle's.
inline void GivensRotate(double co, double si, double& a, double& b)
{
    const double s1 = a;
    const double s2 = b;
    b = co * s2 + si * s1;
    a = co * s1 - si * s2;
}

// Solves the n x n upper triangular band system a c = z of bandwidth k
// (row stride ld). c may alias z.
void BandBackSubstitute(const double* a, int ld, const double* z, int n, int k, double* c);

// Minimum-norm least-squares solution of the triangular band system a c = f
// (n unknowns, bandwidth m, row stride ld) whose diagonal elements at or below
// tol count as zero. a and f are changed. Work: aa (n * m), ff (n), h (m).
// sq receives the residual added by reducing the rank, rank the rank.
void MinimumNormSolve(double* a, int ld, double* f, int n, int m, double tol, double* c,
                      double& sq, int& rank, double* aa, double* ff, double* h);

// Jumps of the third derivative of the cubic B-splines at the interior knots
// t(5)..t(n-4): b[(i - 1) * 5 + (j - 1)] for interior knot i and B-spline j.
void ThirdDerivativeJumps(Knots t, int n, double* b);

// The p where the rational function through (p1, f1), (p2, f2), (p3, f3)
// is zero (p3 <= 0 stands for p3 = infinity); moves p2 into p1 or p3 so that
// f1 > 0 > f3 stays true.
double RationalRoot(double& p1, double& f1, double p2, double f2, double& p3, double& f3);

// Sorts the points into the panels of the cubic knot grid tu x tv: index[num]
// (1-based panel numbers, 0-based storage index[num - 1]) holds the first
// point (1-based, 0 = none), nummer[point - 1] the next in the same panel.
void OrderIntoPanels(const double* u, const double* v, int m, Knots tu, int nu, Knots tv, int nv,
                     int* nummer, int* index, int nreg);

// Expands the free coefficients of a polar spline with continuity of order
// iopt2 at the centre (and iopt3 = 1: zero on the boundary) into the full
// (nu - 4) x (nv - 4) B-spline coefficient table, in place in c.
// cosi holds the five centre-condition splines, 5 values per v-coefficient.
void ExpandPolarCoefficients(int nu, int nv, int iopt2, int iopt3, const double* cosi, double ratio,
                             double* c, double* work, int ncoff);

} // namespace ferrix
