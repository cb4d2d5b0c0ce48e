/*
 * Fits and evaluates the polynomial periphery. FitPeripheryPolynomial measures how far the
 * five-curve back falls below its base-curve sphere at five chords. It then solves the 5 x 5
 * system A a = z, with A(i, c) = u(i)^(c+1), by Cramer's rule, using PowerAdjugate5 (built from
 * the PowerDet minors) and a closed-form determinant. PolyPeripherySag subtracts that lift from
 * the base sphere, so it meets the five-curve sag at each fit point.
 */
#include "engine/PolynomialPeriphery.h"

#include "common/CheckedMath.h"
#include "engine/DesignSags.h"
#include "engine/SagPrimitives.h"

#include <cmath>

namespace {

// u(i)^(c+1): column c of the fit matrix.
double Power(const PowerList& u, int i, int c)
{
    return std::pow(u(i), c + 1);
}

// Sag of the sphere of radius R at semi-chord y.
double SphereAt(double R, double y)
{
    return R - CheckedSqrt(R * R - y * y);
}

} // namespace

double PowerDet2(const PowerList& u, int i, int j, int p, int q)
{
    return Power(u, i, p) * Power(u, j, q) - Power(u, i, q) * Power(u, j, p);
}

double PowerDet3(const PowerList& u, int i, int j, int k, int p, int q, int r)
{
    // Laplace expansion along the first row with signs +, -, +; PowerDet4 expands the same way
    // into PowerDet3, and PowerDet3 into PowerDet2.
    return Power(u, i, p) * PowerDet2(u, j, k, q, r) - Power(u, i, q) * PowerDet2(u, j, k, p, r) +
           Power(u, i, r) * PowerDet2(u, j, k, p, q);
}

double PowerDet4(const PowerList& u, int i, int j, int k, int l, int p, int q, int r, int s)
{
    return Power(u, i, p) * PowerDet3(u, j, k, l, q, r, s) - Power(u, i, q) * PowerDet3(u, j, k, l, p, r, s) +
           Power(u, i, r) * PowerDet3(u, j, k, l, p, q, s) - Power(u, i, s) * PowerDet3(u, j, k, l, p, q, r);
}

void PowerAdjugate5(PowerMatrix& M, const PowerList& u)
{
    for (int j = 1; j <= 5; ++j) {
        for (int k = 1; k <= 5; ++k) {
            int rows[4];
            int cols[4];
            int nr = 0;
            int nc = 0;
            for (int x = 1; x <= 5; ++x) {
                if (x != j)
                    rows[nr++] = x;
                if (x != k)
                    cols[nc++] = x;
            }
            double minor = PowerDet4(u, rows[0], rows[1], rows[2], rows[3], cols[0], cols[1], cols[2], cols[3]);
            // The index is transposed: the cofactor of entry (j, k) is stored at (k, j), so M
            // times z divided by det A is A's inverse applied to z.
            M(k, j) = ((j + k) % 2 == 0 ? 1.0 : -1.0) * minor;
        }
    }
}

void FitPeripheryPolynomial(BackSurface& bs)
{
    const int n = bs.n;
    const double X = bs.d(n - 1) + 2 * (bs.d(n) - bs.d(n - 1)) / 3;
    // Junctions of the five-curve surface, the last zone split at X.
    const double D[7] = {0, bs.d(1), bs.d(2), bs.d(3), bs.d(4), X, bs.d(5)};
    const double R[7] = {0, bs.r(1), bs.r(2), bs.r(3), bs.r(4), bs.r(5), bs.r(5)};
    // S[m] is the five-curve sag at D[m], built zone by zone: each step adds sphere R[m]'s sag
    // between the semi-chords of D[m-1] and D[m].
    double S[7] = {};
    S[1] = SphereAt(bs.r(1), D[1] / 2);
    for (int m = 2; m <= 6; ++m)
        S[m] = S[m - 1] + CheckedSqrt(R[m] * R[m] - (D[m - 1] / 2) * (D[m - 1] / 2)) -
               CheckedSqrt(R[m] * R[m] - (D[m] / 2) * (D[m] / 2));

    PowerList u;
    PowerList z;
    for (int i = 1; i <= 5; ++i) {
        u(i) = (D[i + 1] - bs.d(1)) / 2;
        z(i) = SphereAt(bs.r(1), D[i + 1] / 2) - S[i + 1];
    }

    // det A in closed form: each row carries a factor u(i)^2, leaving a Vandermonde in
    // u(i)^0..u(i)^4. The ten (u(i) - u(j)) factors are an even count, so they give the same sign
    // as the usual (u(j) - u(i)).
    double det = 1;
    for (int i = 1; i <= 5; ++i)
        det *= u(i) * u(i);
    for (int i = 1; i <= 4; ++i)
        for (int j = i + 1; j <= 5; ++j)
            det *= u(i) - u(j);

    PowerMatrix M;
    PowerAdjugate5(M, u);
    double a[6] = {};
    for (int k = 1; k <= 5; ++k) {
        double sum = 0;
        for (int j = 1; j <= 5; ++j)
            sum += M(k, j) * z(j);
        a[k] = CheckedDiv(sum, det);
    }
    for (int k = 1; k <= 5; ++k)
        bs.coeff(k) = a[k];
}

double PolyPeripherySag(const BackSurface& bs, double y)
{
    const double r1 = bs.r(1);
    const double h = bs.d(1) / 2;
    double sag = SphereAt(r1, y);
    // Inside the optic zone only the sphere counts; from its edge on, u starts at 0 and the powers
    // run from u^2 to u^6.
    if (y < h)
        return Checked(sag);
    const double u = y - h;
    double lift = 0;
    double power = u * u;
    for (int k = 1; k <= 5; ++k) {
        lift += bs.coeff(k) * power;
        power *= u;
    }
    return Checked(sag - lift);
}

bool SetTempProgEccSurface(BackSurface& bs, double r, double ozd, double td, double lift)
{
    return SetProgEccBack(bs, r, ozd, td, lift, "TEMP PE VEL_U");
}
