/*
 * Supplies the numerical steps of the polar spline fit: cubic B-spline values, banded triangular
 * solves, a rank-reducing minimum-norm solve, the third-derivative jump rows used as smoothness
 * penalties, a rational root step for the smoothing parameter, panel sorting of the points, and
 * the expansion of free coefficients into the full table. All of them work on arrays owned by the
 * caller.
 */
#include "ferrix/PolarSplineSteps.h"

#include <algorithm>

namespace ferrix {

// Raises the degree by one on each pass. hh keeps the j values of degree j - 1, and each is shared
// between two neighbours of degree j by the distances from arg to the knots. For equally spaced
// knots and arg = t(l) the result is 1/6, 2/3, 1/6, 0.
void CubicBsplineValues(Knots t, int l, double arg, double h[4])
{
    double hh[3];
    h[0] = 1.0;
    for (int j = 1; j <= 3; ++j) {
        for (int i = 0; i < j; ++i)
            hh[i] = h[i];
        h[0] = 0.0;
        for (int i = 1; i <= j; ++i) {
            const int li = l + i;
            const int lj = li - j;
            const double tl = t(li);
            const double tr = t(lj);
            if (tl == tr) {
                h[i] = 0.0;
                continue;
            }
            const double f = hh[i - 1] / (tl - tr);
            h[i - 1] += f * (tl - arg);
            h[i] = f * (arg - tr);
        }
    }
}

void BandBackSubstitute(const double* a, int ld, const double* z, int n, int k, double* c)
{
    const int k1 = k - 1;
    // Works upward from the last row, and row i has at most min(n - i, k - 1) entries right of its
    // diagonal. Each z entry is read before the c entry of the same index is written, which is why
    // c may be z.
    c[n - 1] = z[n - 1] / a[(n - 1) * ld];
    for (int i = n - 1; i >= 1; --i) {
        const double* ai = a + (i - 1) * ld;
        double store = z[i - 1];
        const int i1 = std::min(n - i, k1);
        for (int l = 1; l <= i1; ++l)
            store -= c[i - 1 + l] * ai[l];
        c[i - 1] = store / ai[0];
    }
}

void MinimumNormSolve(double* a, int ld, double* f, int n, int m, double tol, double* c,
                      double& sq, int& rank, double* aa, double* ff, double* h)
{
    auto A = [&](int i, int j) -> double& { return a[(i - 1) * ld + (j - 1)]; };
    auto AA = [&](int i, int j) -> double& { return aa[(i - 1) * m + (j - 1)]; };
    auto F = [&](int i) -> double& { return f[i - 1]; };
    auto FF = [&](int i) -> double& { return ff[i - 1]; };
    auto H = [&](int i) -> double& { return h[i - 1]; };
    auto C = [&](int i) -> double& { return c[i - 1]; };
    const int m1 = m - 1;
    double co = 0, si = 0;

    // Each row with a small diagonal element is set aside: its remainder is
    // rotated into the rows below and its right-hand side counts as residual.
    int nl = 0;
    sq = 0.0;
    // First pass: rows whose diagonal is at or below tol are counted in nl. Each of them except
    // the last has its right-hand side and off-diagonal part rotated down through the rows below,
    // and the leftover yi is added to sq.
    for (int i = 1; i <= n; ++i) {
        if (A(i, 1) > tol)
            continue;
        ++nl;
        if (i == n)
            continue;
        double yi = F(i);
        // H holds the row shifted one place left, so H(1) sits in the column of the next row's
        // diagonal.
        for (int j = 1; j <= m1; ++j)
            H(j) = A(i, j + 1);
        H(m) = 0.0;
        for (int ii = i + 1; ii <= n; ++ii) {
            const int i2 = std::min(n - ii, m1);
            const double piv = H(1);
            if (piv != 0.0) {
                GivensParameters(piv, A(ii, 1), co, si);
                GivensRotate(co, si, yi, F(ii));
                if (i2 == 0)
                    break;
                for (int j = 1; j <= i2; ++j) {
                    GivensRotate(co, si, H(j + 1), A(ii, j + 1));
                    H(j) = H(j + 1);
                }
            } else {
                if (i2 == 0)
                    break;
                for (int j = 1; j <= i2; ++j)
                    H(j) = H(j + 1);
            }
            H(i2 + 1) = 0.0;
        }
        sq += yi * yi;
    }
    rank = n - nl;
    // When every diagonal is small there is nothing to solve, and c is zero.
    if (rank <= 0) {
        for (int i = 1; i <= n; ++i)
            C(i) = 0.0;
        return;
    }

    // The triangle without the set-aside rows and columns, and its right-hand side.
    for (int i = 1; i <= rank; ++i)
        for (int j = 1; j <= m; ++j)
            AA(i, j) = 0.0;
    int ii = 0;
    // Copies the kept rows into aa, an upper band indexed by kept rows only. A kept row's entries
    // in the rows above are gathered walking upward, so set-aside rows and columns leave no gaps.
    for (int i = 1; i <= n; ++i) {
        if (A(i, 1) <= tol)
            continue;
        ++ii;
        FF(ii) = F(i);
        AA(ii, 1) = A(i, 1);
        int jj = ii;
        int kk = 1;
        int j = i;
        const int j1 = std::min(j - 1, m1);
        for (int k = 1; k <= j1; ++k) {
            --j;
            if (A(j, 1) <= tol)
                continue;
            ++kk;
            --jj;
            AA(jj, kk) = A(j, k + 1);
        }
    }

    // Rotate each set-aside column into that triangle.
    ii = 0;
    // ii counts the kept rows up to i. A set-aside row that comes before any kept row has nothing
    // to rotate into.
    for (int i = 1; i <= n; ++i) {
        ++ii;
        if (A(i, 1) > tol)
            continue;
        --ii;
        if (ii == 0)
            continue;
        int jj = 1;
        int j = i;
        int j1 = std::min(j - 1, m1);
        for (int k = 1; k <= j1; ++k) {
            --j;
            if (A(j, 1) <= tol)
                continue;
            H(jj) = A(j, k + 1);
            ++jj;
        }
        for (int kk = jj; kk <= m; ++kk)
            H(kk) = 0.0;
        jj = ii;
        for (int i1 = 1; i1 <= ii; ++i1) {
            j1 = std::min(jj - 1, m1);
            const double piv = H(1);
            if (piv != 0.0) {
                GivensParameters(piv, AA(jj, 1), co, si);
                if (j1 == 0)
                    break;
                int kk = jj;
                for (int j2 = 1; j2 <= j1; ++j2) {
                    --kk;
                    GivensRotate(co, si, H(j2 + 1), AA(kk, j2 + 1));
                    H(j2) = H(j2 + 1);
                }
            } else {
                if (j1 == 0)
                    break;
                for (int j2 = 1; j2 <= j1; ++j2)
                    H(j2) = H(j2 + 1);
            }
            --jj;
            H(j1 + 1) = 0.0;
        }
    }

    // Solve (aa) f1 = ff, then (aa)' f2 = f1.
    FF(rank) /= AA(rank, 1);
    // Both solves work in place in ff: the first runs upward using values below i, the second runs
    // downward using values above j.
    for (int i = rank - 1, j = 2; i >= 1; --i, ++j) {
        double store = FF(i);
        const int i1 = std::min(j - 1, m1);
        int k = i;
        for (int l = 1; l <= i1; ++l) {
            ++k;
            store -= FF(k) * AA(i, l + 1);
        }
        FF(i) = store / AA(i, 1);
    }
    FF(1) /= AA(1, 1);
    for (int j = 2; j <= rank; ++j) {
        double store = FF(j);
        const int i1 = std::min(j - 1, m1);
        int k = j;
        for (int l = 1; l <= i1; ++l) {
            --k;
            store -= FF(k) * AA(k, l + 1);
        }
        FF(j) = store / AA(j, 1);
    }

    // c = a' f2 over the kept rows.
    int k = 0;
    // k counts the kept rows up to i, so FF(kk), stepping down, belongs to each kept row ij whose
    // band reaches column i.
    for (int i = 1; i <= n; ++i) {
        double store = 0.0;
        if (A(i, 1) > tol)
            ++k;
        const int j1 = std::min(i, m);
        int kk = k;
        int ij = i + 1;
        for (int j = 1; j <= j1; ++j) {
            --ij;
            if (A(ij, 1) <= tol)
                continue;
            store += A(ij, j) * FF(kk);
            --kk;
        }
        C(i) = store;
    }

    // Residual of putting the small diagonal elements to zero.
    double stor3 = 0.0;
    for (int i = 1; i <= n; ++i) {
        if (A(i, 1) > tol)
            continue;
        // store is the set-aside row's residual from its off-diagonal part, and stor1 is its
        // diagonal's contribution. The change in that row's squared residual, (stor1 - store)^2 -
        // store^2, is added to sq.
        double store = F(i);
        const int i1 = std::min(n - i, m1);
        for (int j = 1; j <= i1; ++j)
            store -= C(i + j) * A(i, j + 1);
        const double stor1 = A(i, 1) * C(i);
        stor3 += stor1 * (stor1 - store - store);
    }
    sq += stor3;
}

void ThirdDerivativeJumps(Knots t, int n, double* b)
{
    const int nk1 = n - 4;
    // fac is the reciprocal of the mean knot interval, so each product is scaled to the knot
    // spacing. For equally spaced knots the five jumps at each interior knot are 1/6, -2/3, 1,
    // -2/3, 1/6.
    const double fac = static_cast<double>(nk1 - 3) / (t(nk1 + 1) - t(4));
    double h[9];
    for (int l = 5; l <= nk1; ++l) {
        const int lmk = l - 4;
        for (int j = 1; j <= 4; ++j) {
            h[j] = t(l) - t(l + j - 5);
            h[j + 4] = t(l) - t(l + j);
        }
        int lp = lmk;
        for (int j = 1; j <= 5; ++j) {
            double prod = h[j];
            for (int i = 1, jk = j; i <= 3; ++i) {
                ++jk;
                prod *= h[jk] * fac;
            }
            b[(lmk - 1) * 5 + (j - 1)] = (t(lp + 4) - t(lp)) / prod;
            ++lp;
        }
    }
}

double RationalRoot(double& p1, double& f1, double p2, double f2, double& p3, double& f3)
{
    double p;
    // With p3 finite, this is the root of the rational function through all three points. With p3
    // standing for infinity, it is that formula's limit.
    if (p3 > 0.0) {
        const double h1 = f1 * (f2 - f3);
        const double h2 = f2 * (f3 - f1);
        const double h3 = f3 * (f1 - f2);
        p = -(p1 * p2 * h3 + p2 * p3 * h1 + p3 * p1 * h2) / (p1 * h1 + p2 * h2 + p3 * h3);
    } else {
        p = (p1 * (f1 - f3) * f2 - p2 * (f2 - f3) * f1) / ((f1 - f2) * f3);
    }
    // p2 replaces the end whose f has the same sign as f2, so f1 > 0 > f3 still brackets the root.
    if (f2 < 0.0) {
        p3 = p2;
        f3 = f2;
    } else {
        p1 = p2;
        f1 = f2;
    }
    return p;
}

void OrderIntoPanels(const double* u, const double* v, int m, Knots tu, int nu, Knots tv, int nv,
                     int* nummer, int* index, int nreg)
{
    const int nk1x = nu - 4;
    const int nk1y = nv - 4;
    const int nyy = nk1y - 3;
    std::fill(index, index + nreg, 0);
    // Each point is pushed onto the head of its panel's list, so a list runs from the panel's last
    // point back to its first. The scans stop at the last interval, so u = 1 and v = pi fall in
    // the last panel.
    for (int im = 1; im <= m; ++im) {
        const double xi = u[im - 1];
        const double yi = v[im - 1];
        int l = 4;
        while (!(xi < tu(l + 1) || l == nk1x))
            ++l;
        int k = 4;
        while (!(yi < tv(k + 1) || k == nk1y))
            ++k;
        // With nv = 9 there are 2 v intervals, so a point with l = 5 and k = 4 is in panel (5 - 4)
        // * 2 + 4 - 3 = 3.
        const int num = (l - 4) * nyy + k - 3;
        nummer[im - 1] = index[num - 1];
        index[num - 1] = im;
    }
}

void ExpandPolarCoefficients(int nu, int nv, int iopt2, int iopt3, const double* cosi, double ratio,
                             double* c, double* work, int ncoff)
{
    const int nu4 = nu - 4;
    const int nvv = nv - 7;
    const int fixedRows = iopt2 + 1;
    auto CO = [&](int l, int k) { return cosi[(k - 1) * 5 + (l - 1)]; };
    std::fill(work, work + ncoff, 0.0);
    // Rows up to fixedRows are rebuilt from the centre values c[0..5]. After them j stands at 1, 3
    // or 6, the first free coefficient of the next row.
    int i = 0;
    int j = 0;
    for (int l = 1; l <= nu4; ++l) {
        int ii = i;
        if (l <= fixedRows) {
            if (l == 1) {
                for (int k = 1; k <= nvv; ++k)
                    work[i++] = c[0];
                j = 1;
            } else if (l == 2) {
                for (int k = 1; k <= nvv; ++k)
                    work[i++] = c[0] + c[1] * CO(1, k) + c[2] * CO(2, k);
                j = 3;
            } else {
                for (int k = 1; k <= nvv; ++k)
                    work[i++] = c[0] + ratio * (c[1] * CO(1, k) + c[2] * CO(2, k)) + c[3] * CO(3, k) +
                                c[4] * CO(4, k) + c[5] * CO(5, k);
                j = 6;
            }
        } else {
            // With iopt3 set, the last row keeps the zeros filled above, which gives the zero
            // boundary.
            if (l == nu4 && iopt3 != 0)
                continue;
            for (int k = 1; k <= nvv; ++k)
                work[i++] = c[j++];
        }
        // periodic in v: the last three coefficients of a row repeat the first three
        for (int k = 1; k <= 3; ++k)
            work[i++] = work[ii++];
    }
    std::copy(work, work + ncoff, c);
}

} // namespace ferrix
