/*
 * Fits a smoothing bicubic spline in polar coordinates, u = r / R on [0, 1] and a periodic angle
 * v, to weighted heights, with optional continuity at the centre (iopt2) and a zero boundary
 * (iopt3). SmoothPolarFit checks the arguments and sizes, converts the points, carves wrk1 into a
 * Workspace and runs a PolarFitter. Run tries a polynomial first, then alternates
 * LeastSquaresSpline and AddKnot until the residual sum fp falls below s. SmoothingStage then
 * searches for the weight p at which fp equals s within 0.1 percent. Knots, coefficients and fp
 * are written straight into the caller's variables.
 */
#include "ferrix/SmoothPolarFit.h"

#include "ferrix/PolarSplineSteps.h"

#include <algorithm>
#include <cmath>

namespace ferrix {
namespace {

constexpr int MaxIterations = 20;      // smoothing-parameter search
constexpr double Tolerance = 0.001;    // relative tolerance on fp = s
// Con1 and Con9 blend a bracket end with the last p when a scaled step would pass that end. Con4
// is the factor by which p is shrunk or grown while it is on the wrong side of the target.
constexpr double Con1 = 0.1;
constexpr double Con4 = 0.04;
constexpr double Con9 = 0.9;
// A candidate knot is refused when it lies more than ten times nearer one neighbour than the
// other.
constexpr double KnotRatio = 10.0;

// The pieces of wrk1, sized for nuest, nvest and m as the published routine
// sizes them; banded matrices are stored row by row.
struct Workspace {
    // A single value, the polynomial's residual sum. It lives in the caller's wrk1, so a later
    // call with iopt1 = 1 reads it back.
    double* sup;
    double* q;      // ncc x ib3, the triangle extended by the smoothness rows
    double* a;      // ncc x ib1, the triangle of the least-squares problem
    double* f;      // ncc
    double* ff;     // ncest
    double* fpint;  // nrint
    double* coord;  // nrint
    double* h;      // ib3
    // The third-derivative jumps from ThirdDerivativeJumps, five per interior knot.
    double* bu;     // nuest x 5
    double* bv;     // nvest x 5
    double* row;    // nvest
    double* cs;     // nvest
    double* cosi;   // 5 x nvest
    // The four u and four v B-spline values of each point, stored by the last LeastSquaresSpline
    // for SplineAtPoint.
    double* spu;    // m x 4
    double* spv;    // m x 4
    // ib1 = 4 * (nvest - 7) is the widest band of a data row; ib3 adds room for the centre
    // columns.
    int ib1;
    int ib3;
};

// Carries one fit. Inputs come in by pointer, and results go out through references to the
// caller's nu, nv and fp and pointers to its knots and coefficients, so every change lands there
// directly.
class PolarFitter {
public:
    PolarFitter(int iopt1, int iopt2, int iopt3, int m, const double* u, const double* v, const double* z,
                const double* w, double R, double s, int nuest, int nvest, double eta, const Workspace& ws,
                int* index, int* nummer, double* wrk2, int lwrk2, std::int32_t& nu, double* tu, std::int32_t& nv,
                double* tv, double* c, double& fp)
        : iopt1_(iopt1), iopt2_(iopt2), iopt3_(iopt3), m_(m), u_(u), v_(v), z_(z), w_(w), R_(R), s_(s),
          nuest_(nuest), nvest_(nvest), eps_(std::sqrt(eta)), ws_(ws), index_(index), nummer_(nummer),
          wrk2_(wrk2), lwrk2_(lwrk2), nu_(nu), tu_(tu), nv_(nv), tv_(tv), c_(c), fp_(fp)
    {
        // ipar is the number of centre-condition splines: 0, 2 or 5 for iopt2 = 0, 1, 2. ipar1
        // adds the centre value itself.
        ipar_ = iopt2 * (iopt2 + 3) / 2;
        ipar1_ = ipar_ + 1;
        // The target fp = s counts as met when fp lies within 0.1 percent of s.
        acc_ = Tolerance * s;
    }

    int Run();

private:
    // 1-based access in the notation of the algorithm
    double& TU(int i) { return tu_[i - 1]; }
    double& TV(int i) { return tv_[i - 1]; }
    double& A(int i, int j) { return ws_.a[(i - 1) * ws_.ib1 + (j - 1)]; }
    double& Q(int i, int j) { return ws_.q[(i - 1) * ws_.ib3 + (j - 1)]; }
    double& COSI(int l, int j) { return ws_.cosi[(j - 1) * 5 + (l - 1)]; }
    double& BU(int i, int j) { return ws_.bu[(i - 1) * 5 + (j - 1)]; }
    double& BV(int i, int j) { return ws_.bv[(i - 1) * 5 + (j - 1)]; }
    double& H(int i) { return ws_.h[i - 1]; }
    double& ROW(int i) { return ws_.row[i - 1]; }
    double& CS(int i) { return ws_.cs[i - 1]; }

    bool LeastSquaresPolynomial();
    void InitialKnots();
    void CompleteKnots();
    void CentreConditionSplines();
    int LeastSquaresSpline();
    double SplineAtPoint(int in, int jrot) const;
    int AddKnot();
    int SmoothingStage();
    void RotateSmoothnessRow(int jrot, int bandMinusOne);
    int Finish();

    const int iopt1_, iopt2_, iopt3_, m_;
    const double *u_, *v_, *z_, *w_;
    const double R_, s_;
    const int nuest_, nvest_;
    const double eps_;
    Workspace ws_;
    int* index_;
    int* nummer_;
    double* wrk2_;
    const int lwrk2_;
    std::int32_t& nu_;
    double* tu_;
    std::int32_t& nv_;
    double* tv_;
    double* c_;
    double& fp_;

    const double pi_ = std::atan(1.0) * 4.0;
    int ipar_ = 0, ipar1_ = 0;
    double acc_ = 0;
    double fpms_ = 0;
    int ier_ = 0;
    int rank_ = 0;
    int ncof_ = 0, ncoff_ = 0, iband_ = 0;
    int nuu_ = 0, nvv_ = 0, nrr_ = 0, nrint_ = 0, nreg_ = 0, nu4_ = 0, nv4_ = 0;
    double ratio_ = 1.0;
};

// The weighted least-squares polynomial f1 (1 - u^3) + f2 u^3 (+ the u^2 and u
// terms the continuity order allows), written as a spline without interior
// knots; its residual sum is the upper bound sup for s.
bool PolarFitter::LeastSquaresPolynomial()
{
    // am is a 4 x 4 upper triangle built by Givens rotations, with row j's diagonal in am[j][0]; f
    // is its right-hand side.
    double am[4][4] = {};
    double f[4] = {};
    double sup = 0.0;
    double co, si;
    for (int i = 0; i < m_; ++i) {
        const double wi = w_[i];
        double zi = z_[i] * wi;
        const double uu = u_[i];
        const double u2 = uu * uu;
        const double u3 = uu * u2;
        // Each term is weighted by wi, as is zi, so the rotations minimise the weighted residual.
        double h[4] = {(1.0 - u3) * wi, u3 * wi, u2 * (1.0 - uu) * wi, uu * (1.0 - u2) * wi};
        // The other three terms are zero at u = 1, so dropping u^3 makes the polynomial vanish on
        // the boundary.
        if (iopt3_ != 0)
            h[1] = 0.0;
        // The u term gives a slope at the centre and the u^2 term gives curvature there, so higher
        // continuity orders drop them.
        if (iopt2_ > 1)
            h[2] = 0.0;
        if (iopt2_ > 0)
            h[3] = 0.0;
        for (int j = 0; j < 4; ++j) {
            const double piv = h[j];
            if (piv == 0.0)
                continue;
            GivensParameters(piv, am[j][0], co, si);
            GivensRotate(co, si, zi, f[j]);
            for (int l = j + 1, j2 = 1; l < 4; ++l, ++j2)
                GivensRotate(co, si, h[l], am[j][j2]);
        }
        // After the rotations, zi is the part of this point that no column can fit, so sup adds up
        // the squared residuals.
        sup += zi * zi;
    }
    // A column that never received a nonzero entry keeps a zero diagonal and a zero right side, so
    // its coefficient stays 0.
    if (am[3][0] != 0.0)
        f[3] = f[3] / am[3][0];
    if (am[2][0] != 0.0)
        f[2] = (f[2] - am[2][1] * f[3]) / am[2][0];
    if (am[1][0] != 0.0)
        f[1] = (f[1] - am[1][1] * f[2] - am[1][2] * f[3]) / am[1][0];
    if (am[0][0] != 0.0)
        f[0] = (f[0] - am[0][1] * f[1] - am[0][2] * f[2] - am[0][3] * f[3]) / am[0][0];

    // Converts the polynomial into the cubic B-spline coefficients on [0, 1] row by row. Each row
    // repeats one value four times because the polynomial does not depend on v.
    const double c1 = f[0];
    const double c4 = f[1];
    const double c2 = f[3] / 3.0 + c1;
    const double c3 = (f[2] + 2.0 * f[3]) / 3.0 + c1;
    nu_ = 8;
    nv_ = 8;
    for (int i = 1; i <= 4; ++i) {
        c_[i - 1] = c1;
        c_[i + 3] = c2;
        c_[i + 7] = c3;
        c_[i + 11] = c4;
        TU(i) = 0.0;
        TU(i + 4) = 1.0;
        // The v knots run -7pi, -5pi, ..., 7pi, two pi apart, so TV(4) = -pi and TV(5) = pi bound
        // the single interval.
        TV(i) = (2 * i - 9) * pi_;
        TV(i + 4) = (2 * i - 1) * pi_;
    }
    *ws_.sup = sup;
    fp_ = sup;
    fpms_ = sup - s_;
    // True when even the polynomial reaches s within acc; Run reports this as -2.
    return fpms_ < acc_;
}

void PolarFitter::InitialKnots()
{
    // Places one interior u knot at 0.5. The v knots start with 1, 3 or 7 interior knots for iopt2
    // = 0, 1, 2, evenly spaced in (-pi, pi); with 3 the step is pi/2, giving -pi/2, 0, pi/2.
    nu_ = 9;
    nv_ = 9 + iopt2_ * (iopt2_ + 1);
    TU(5) = 0.5;
    const int nvv = nv_ - 8;
    const double fac = 2.0 * pi_ / (nvv + 1);
    for (int i = 1; i <= nvv; ++i)
        TV(i + 4) = i * fac - pi_;
}

// The end knots: u clamped at 0 and 1, v continued periodically.
void PolarFitter::CompleteKnots()
{
    // TV(4) and TV(nv - 3) bound one turn. The three knots beyond each end copy the knots inside
    // the other end shifted by 2 pi, which makes the v B-splines periodic.
    const double pi2 = pi_ + pi_;
    TV(4) = -pi_;
    TV(nv_ - 3) = pi_;
    for (int i = 1; i <= 3; ++i) {
        TV(4 - i) = TV(nv_ - 3 - i) - pi2;
        TV(nv_ - 3 + i) = TV(4 + i) + pi2;
    }
    for (int i = 0; i < 4; ++i) {
        TU(i + 1) = 0.0;
        TU(nu_ - i) = 1.0;
    }
}

// Coefficients of the periodic cubic splines that interpolate R cos v,
// R sin v, (R cos v)^2, (R sin v)^2 and R^2 cos v sin v at the v-knots.
void PolarFitter::CentreConditionSplines()
{
    const int nvv = nvv_;
    // a serves as a dense nvv x nvv matrix here. It is cleared along with cosi because the
    // rotations add into it.
    for (int i = 1; i <= nvv; ++i) {
        for (int j = 1; j <= ipar_; ++j)
            COSI(j, i) = 0.0;
        for (int j = 1; j <= nvv; ++j)
            A(i, j) = 0.0;
    }
    double hv[4];
    double co, si;
    for (int i = 1; i <= nvv; ++i) {
        // Interpolates at v = TV(i + 3), which is -pi and then each interior knot. There the
        // fourth B-spline value is zero, so three values fill the row, wrapping past column nvv.
        const int l2 = i + 3;
        const double arg = TV(l2);
        CubicBsplineValues(Knots{tv_}, l2, arg, hv);
        for (int j = 1; j <= nvv; ++j)
            ROW(j) = 0.0;
        int ll = i;
        for (int j = 0; j < 3; ++j) {
            if (ll > nvv)
                ll = 1;
            ROW(ll) += hv[j];
            ++ll;
        }
        const double r = R_;
        CS(1) = std::cos(arg) * r;
        CS(2) = std::sin(arg) * r;
        // With iopt2 = 1, ipar is 2 and only the first two functions are interpolated.
        if (iopt2_ != 1) {
            CS(3) = CS(1) * CS(1);
            CS(4) = CS(2) * CS(2);
            CS(5) = CS(1) * CS(2);
        }
        for (int j = 1; j <= nvv; ++j) {
            const double piv = ROW(j);
            if (piv == 0.0)
                continue;
            GivensParameters(piv, A(j, 1), co, si);
            for (int l = 1; l <= ipar_; ++l)
                GivensRotate(co, si, CS(l), COSI(l, j));
            if (j == nvv)
                break;
            for (int l = j + 1, j2 = 2; l <= nvv; ++l, ++j2)
                GivensRotate(co, si, ROW(l), A(j, j2));
        }
    }
    // One back substitution per function, each passing through cs.
    for (int l = 1; l <= ipar_; ++l) {
        for (int j = 1; j <= nvv; ++j)
            CS(j) = COSI(l, j);
        BandBackSubstitute(ws_.a, ws_.ib1, ws_.cs, nvv, nvv, ws_.cs);
        for (int j = 1; j <= nvv; ++j)
            COSI(l, j) = CS(j);
    }
}

// Value of the current spline at data point in (1-based) of the panel whose
// first coefficient offset is jrot, from the stored B-spline values.
double PolarFitter::SplineAtPoint(int in, int jrot) const
{
    // Uses the stored B-spline values and the expanded coefficient table, so it must come after
    // LeastSquaresSpline.
    const double* hu = ws_.spu + (in - 1) * 4;
    const double* hv = ws_.spv + (in - 1) * 4;
    double store = 0.0;
    const double* cp = c_ + jrot;
    for (int i = 0; i < 4; ++i) {
        store += hu[i] * (hv[0] * cp[0] + hv[1] * cp[1] + hv[2] * cp[2] + hv[3] * cp[3]);
        cp += nv4_;
    }
    return store;
}

// Least-squares spline on the current knots; leaves the triangle in a and f
// for the smoothing stage. Returns 0, or the wrk2 size needed.
int PolarFitter::LeastSquaresSpline()
{
    CompleteKnots();
    // nuu and nvv count the u and v knot intervals; nrr is half of nvv.
    nuu_ = nu_ - 7;
    nvv_ = nv_ - 7;
    nrr_ = nvv_ / 2;
    nrint_ = nuu_ + nvv_;
    nreg_ = nuu_ * nvv_;
    OrderIntoPanels(u_, v_, m_, Knots{tu_}, nu_, Knots{tv_}, nv_, nummer_, index_, nreg_);
    if (iopt2_ != 0)
        CentreConditionSplines();

    nu4_ = nu_ - 4;
    nv4_ = nv_ - 4;
    ncoff_ = nu4_ * nv4_;
    // The free unknowns are the ipar1 centre values plus nvv for each u row after the first iopt2
    // + 1 rows, leaving out the last row when iopt3 is set. With nu = nv = 9 and iopt2 = iopt3 = 0
    // this gives 1 + 2 * 4 = 9.
    ncof_ = ipar1_ + nvv_ * (nu4_ - 1 - iopt2_ - iopt3_);
    // A data row spans four u rows of nvv columns each. With one free row or none beyond the fixed
    // ones, the band takes the whole width.
    iband_ = 4 * nvv_;
    if (nuu_ - iopt2_ - iopt3_ <= 1)
        iband_ = ncof_;
    const int iband = iband_;
    const int ib1 = ws_.ib1;
    for (int i = 0; i < ncof_; ++i) {
        ws_.f[i] = 0.0;
        std::fill(ws_.a + i * ib1, ws_.a + i * ib1 + iband, 0.0);
    }
    double fp = 0.0;
    // TU(5) and TU(6) are the first two knots after 0; with TU(5) = 0.5 and TU(6) = 1, ratio = 3.
    ratio_ = 1.0 + TU(6) / TU(5);
    const int nvv = nvv_;
    double* h = ws_.h;
    double* row = ws_.row;
    double* cs = ws_.cs;
    double co, si;

    for (int num = 1; num <= nreg_; ++num) {
        const int num1 = num - 1;
        // lu is the panel's 0-based u interval and lv its 1-based v interval. jrot is the first
        // free unknown the panel's rows can reach, and it is 0 while they touch the centre rows.
        int lu = num1 / nvv;
        const int l1 = lu + 4;
        const int lv = num1 - lu * nvv + 1;
        const int l2 = lv + 3;
        int jrot = 0;
        if (lu > iopt2_)
            jrot = ipar1_ + (lu - iopt2_ - 1) * nvv;
        // From here lu is 1-based, so jlu = j + lu below is one more than the row of the j-th u
        // B-spline: jlu <= 2 is row 1, jlu = 3 is row 2 and jlu = 4 is row 3.
        ++lu;
        for (int in = index_[num - 1]; in != 0; in = nummer_[in - 1]) {
            const double wi = w_[in - 1];
            double zi = z_[in - 1] * wi;
            double* hu = ws_.spu + (in - 1) * 4;
            double* hv = ws_.spv + (in - 1) * 4;
            CubicBsplineValues(Knots{tu_}, l1, u_[in - 1], hu);
            CubicBsplineValues(Knots{tv_}, l2, v_[in - 1], hv);
            std::fill(h, h + iband, 0.0);
            std::fill(row, row + nvv, 0.0);
            // periodic in v: B-splines past the last column wrap to the first
            int ll = lv;
            for (int i = 0; i < 4; ++i) {
                if (ll > nvv)
                    ll = 1;
                row[ll - 1] += hv[i];
                ++ll;
            }
            // The centre-condition splines evaluated at this point's v, needed only when the panel
            // touches the fixed rows.
            if (iopt2_ != 0 && lu <= iopt2_ + 1) {
                for (int l = 1; l <= ipar_; ++l) {
                    double sum = 0.0;
                    for (int i = 1; i <= nvv; ++i)
                        sum += row[i - 1] * COSI(l, i);
                    cs[l - 1] = sum;
                }
            }
            // the row: centre conditions for the first three u-B-splines
            int j1 = 0;
            for (int j = 1; j <= 4; ++j) {
                const int jlu = j + lu;
                const double huj = hu[j - 1];
                if (jlu <= iopt2_ + 2) {
                    if (jlu <= 2) {
                        h[0] = huj;
                        j1 = 1;
                    } else if (jlu == 3) {
                        h[0] += huj;
                        h[1] = huj * cs[0];
                        h[2] = huj * cs[1];
                        j1 = 3;
                    } else {
                        h[0] += huj;
                        h[1] += huj * ratio_ * cs[0];
                        h[2] += huj * ratio_ * cs[1];
                        h[3] = huj * cs[2];
                        h[4] = huj * cs[3];
                        h[5] = huj * cs[4];
                        j1 = 6;
                    }
                    continue;
                }
                if (jlu > nu4_ && iopt3_ != 0)
                    continue;
                // A free row contributes its u value times the wrapped v values, in the nvv
                // columns after those already used.
                for (int i = 0; i < nvv; ++i)
                    h[j1 + i] = row[i] * huj;
                j1 += nvv;
            }
            for (int i = 0; i < iband; ++i)
                h[i] *= wi;
            // Givens rotations into the band triangle
            for (int i = 0; i < iband; ++i) {
                const double piv = h[i];
                if (piv == 0.0)
                    continue;
                // Entry i of the row meets unknown jrot + i + 1. Rotating zeroes it against that
                // unknown's diagonal and pushes the rest of the row along.
                const int irot = jrot + i + 1;
                double* ar = ws_.a + (irot - 1) * ib1;
                GivensParameters(piv, ar[0], co, si);
                GivensRotate(co, si, zi, ws_.f[irot - 1]);
                double* hp = h + i + 1;
                const int len = iband - i - 1;
                for (int j = 0; j < len; ++j) {
                    const double s1 = hp[j];
                    const double s2 = ar[j + 1];
                    ar[j + 1] = co * s2 + si * s1;
                    hp[j] = co * s1 - si * s2;
                }
            }
            // What remains of zi after all the rotations is this point's residual.
            fp += zi * zi;
        }
    }

    double dmax = 0.0;
    for (int i = 1; i <= ncof_; ++i)
        dmax = std::max(dmax, A(i, 1));
    // A diagonal at or below eps times the largest one counts as zero, and a single such entry
    // switches to the minimum-norm solve.
    const double sigma = eps_ * dmax;
    bool fullRank = true;
    for (int i = 1; i <= ncof_; ++i) {
        if (A(i, 1) <= sigma) {
            fullRank = false;
            break;
        }
    }
    if (fullRank) {
        BandBackSubstitute(ws_.a, ib1, ws_.f, ncof_, iband, c_);
        rank_ = ncof_;
    } else {
        // The wrk2 size that solve needs. A smaller wrk2 ends the fit with this size as the return
        // value.
        const int lwest = ncof_ * iband + ncof_ + iband;
        if (lwrk2_ < lwest)
            return lwest;
        // MinimumNormSolve changes its matrix and right side, so it works on copies in q and ff. a
        // and f stay intact for SmoothingStage.
        for (int i = 1; i <= ncof_; ++i) {
            ws_.ff[i - 1] = ws_.f[i - 1];
            for (int j = 1; j <= iband; ++j)
                Q(i, j) = A(i, j);
        }
        double sq = 0.0;
        // wrk2 is split into ff (ncof values), h (iband values) and aa after them.
        MinimumNormSolve(ws_.q, ws_.ib3, ws_.ff, ncof_, iband, sigma, c_, sq, rank_, wrk2_ + ncof_ + iband,
                         wrk2_, wrk2_ + ncof_);
        fp += sq;
    }
    // ff is reused as the expansion's work array; it holds ncest >= ncoff values.
    ExpandPolarCoefficients(nu_, nv_, iopt2_, iopt3_, ws_.cosi, ratio_, c_, ws_.ff, ncoff_);
    fp_ = fp;
    return 0;
}

// Puts one knot where the residuals are largest: in u, or in v together with
// its partner half a turn away. Returns 0, or the error code 1 or 5.
int PolarFitter::AddKnot()
{
    double* fpint = ws_.fpint;
    double* coord = ws_.coord;
    std::fill(fpint, fpint + nrint_, 0.0);
    std::fill(coord, coord + nrint_, 0.0);
    // Each point's squared weighted residual is added to its u interval's slot and to its v
    // interval's slot (after the nuu u slots). The same sums weighted by u or v are also kept, and
    // their ratio gives the residual-weighted centre.
    for (int num = 1; num <= nreg_; ++num) {
        const int num1 = num - 1;
        const int lu = num1 / nvv_;
        const int l1 = lu + 1;
        const int lv = num1 - lu * nvv_;
        const int l2 = lv + 1 + nuu_;
        const int jrot = lu * nv4_ + lv;
        for (int in = index_[num - 1]; in != 0; in = nummer_[in - 1]) {
            const double r = w_[in - 1] * (z_[in - 1] - SplineAtPoint(in, jrot));
            const double store = r * r;
            fpint[l1 - 1] += store;
            coord[l1 - 1] += store * u_[in - 1];
            fpint[l2 - 1] += store;
            coord[l2 - 1] += store * v_[in - 1];
        }
    }
    // v intervals half a turn apart are merged into one candidate, with the second interval's
    // coordinates shifted by -pi, because v knots are added in pairs.
    for (int i = 1; i <= nrr_; ++i) {
        const int l1 = nuu_ + i;
        const int l2 = l1 + nrr_;
        fpint[l1 - 1] += fpint[l2 - 1];
        coord[l1 - 1] += coord[l2 - 1] - pi_ * fpint[l2 - 1];
    }
    int first = 1;
    int last = nuu_ + nrr_;
    // Without room for one more u knot, only v candidates remain; without room for two more v
    // knots, only u candidates remain.
    if (nuest_ < nu_ + 1)
        first = nuu_ + 1;
    if (nvest_ < nv_ + 2)
        last = nuu_;
    if (first > last)
        return 1;
    for (;;) {
        double fpmax = 0.0;
        int l = 0;
        for (int i = first; i <= last; ++i) {
            if (fpmax >= fpint[i - 1])
                continue;
            l = i;
            fpmax = fpint[i - 1];
        }
        // Zero means every slot is empty or has been refused.
        if (l == 0)
            return 5;
        const double arg = coord[l - 1] / fpint[l - 1];
        fpint[l - 1] = 0.0;
        if (l <= nuu_) {
            const int l4 = l + 4;
            const double fac1 = TU(l4) - arg;
            const double fac2 = arg - TU(l4 - 1);
            // With neighbours 0 and 0.5, a centre at 0.02 gives 0.48 against 10 * 0.02 = 0.2. That
            // candidate is refused and its slot is cleared before the next try.
            if (fac1 > KnotRatio * fac2 || fac2 > KnotRatio * fac1)
                continue;
            for (int j = nu_; j >= l4; --j)
                TU(j + 1) = TU(j);
            TU(l4) = arg;
            ++nu_;
            return 0;
        }
        const int l4 = l + 4 - nuu_;
        const double fac1 = TV(l4) - arg;
        const double fac2 = arg - TV(l4 - 1);
        if (fac1 > KnotRatio * fac2 || fac2 > KnotRatio * fac1)
            continue;
        // The first half-turn's knots are moved up to make room. The partner knots half a turn
        // later are then rewritten from them, and nv grows by two.
        const int ll = nrr_ + 4;
        for (int j = ll; j >= l4; --j)
            TV(j + 1) = TV(j);
        TV(l4) = arg;
        nv_ += 2;
        ++nrr_;
        for (int i = 5; i <= ll; ++i)
            TV(i + nrr_) = TV(i) + pi_;
        return 0;
    }
}

// Rotates the smoothness row in h (first column jrot) into the triangle q.
// Once the rest of the row is zero nothing further changes, so it stops there.
void PolarFitter::RotateSmoothnessRow(int jrot, int bandMinusOne)
{
    double* h = ws_.h;
    double* ff = ws_.ff;
    const int ib3 = ws_.ib3;
    // Smoothness rows have a zero target, so the right-hand side entering the rotations is 0.
    double zi = 0.0;
    double co, si;
    int live = bandMinusOne + 1;   // h[live..] are zero
    while (live > 0 && h[live - 1] == 0.0)
        --live;
    // Each pass rotates h[0] into row irot's diagonal, then shifts h one place left for the next
    // row.
    for (int irot = jrot; irot <= ncof_; ++irot) {
        if (live == 0)
            return;
        const double piv = h[0];
        const int i2 = std::min(bandMinusOne, ncof_ - irot);
        if (piv == 0.0) {
            if (i2 <= 0)
                return;
        } else {
            double* qr = ws_.q + (irot - 1) * ib3;
            GivensParameters(piv, qr[0], co, si);
            GivensRotate(co, si, zi, ff[irot - 1]);
            if (i2 == 0)
                return;
            for (int l = 1; l <= i2; ++l) {
                const double s1 = h[l];
                const double s2 = qr[l];
                qr[l] = co * s2 + si * s1;
                h[l] = co * s1 - si * s2;
            }
            live = i2 + 1;
        }
        for (int l = 0; l < i2; ++l)
            h[l] = h[l + 1];
        h[i2] = 0.0;
        live = std::min(live, i2 + 1) - 1;
    }
}

// Search for the smoothing parameter p with fp(p) = s: the triangle of the
// least-squares spline extended by the third-derivative jumps scaled by 1/p.
int PolarFitter::SmoothingStage()
{
    ThirdDerivativeJumps(Knots{tu_}, nu_, ws_.bu);
    ThirdDerivativeJumps(Knots{tv_}, nv_, ws_.bv);
    // The bracket: p = 0 gives the polynomial's residual, so f1 = sup - s > 0. p3 = -1 stands for
    // infinite p, with f3 the least-squares spline's fp - s < 0.
    double p1 = 0.0;
    double f1 = *ws_.sup - s_;
    double p3 = -1.0;
    double f3 = fpms_;
    double p = 0.0;
    for (int i = 1; i <= ncof_; ++i)
        p += A(i, 1);
    // The starting p is the reciprocal of the mean diagonal of the least-squares triangle, which
    // puts the penalty rows on its scale.
    p = ncof_ / p;
    // Smoothness rows can also reach the ipar1 centre columns, so their band is wider, but no
    // wider than ncof.
    int iband4 = std::min(iband_ + ipar1_, ncof_);
    const int iband3 = iband4 - 1;
    const int iband1 = iband_ - 1;
    bool ich1 = false;
    bool ich3 = false;
    const int nuRows = nu4_ - iopt3_ - 1;
    const int nvv = nvv_;
    const int ib1 = ws_.ib1;
    const int ib3 = ws_.ib3;

    for (int iter = 1; iter <= MaxIterations; ++iter) {
        const double pinv = 1.0 / p;
        // Each try starts again from the least-squares triangle a, f, with the extra band columns
        // zeroed.
        for (int i = 0; i < ncof_; ++i) {
            ws_.ff[i] = ws_.f[i];
            double* qr = ws_.q + i * ib3;
            const double* ar = ws_.a + i * ib1;
            std::copy(ar, ar + iband_, qr);
            std::fill(qr + iband_, qr + iband4, 0.0);
        }
        // for u = constant, s(u, v) must be constant in v
        for (int i = 5; i <= nv4_; ++i) {
            const int ii = i - 4;
            // The v-jump row of interior knot ii, wrapped periodically onto the nvv columns.
            std::fill(ws_.row, ws_.row + nvv, 0.0);
            int ll = ii;
            for (int l = 1; l <= 5; ++l) {
                if (ll > nvv)
                    ll = 1;
                ROW(ll) += BV(ii, l);
                ++ll;
            }
            // Row 1 is the single centre value, which is constant in v and needs no row. j is the
            // u row minus one, and with iopt3 the zero last row is left out.
            for (int j = 1; j <= nuRows; ++j) {
                std::fill(ws_.h, ws_.h + iband_, 0.0);
                int jrot;
                // Rows fixed by the centre conditions reach their unknowns through the
                // centre-condition splines. Row 2 uses the first two; row 3 reuses those sums with
                // ratio and adds the other three.
                if (j <= iopt2_) {
                    if (j != 2) {
                        for (int k = 1; k <= 2; ++k) {
                            double sum = 0.0;
                            for (int l = 1; l <= nvv; ++l)
                                sum += COSI(k, l) * ROW(l);
                            CS(k) = sum;
                        }
                        H(1) = CS(1);
                        H(2) = CS(2);
                    } else {
                        for (int k = 3; k <= 5; ++k) {
                            double sum = 0.0;
                            for (int l = 1; l <= nvv; ++l)
                                sum += COSI(k, l) * ROW(l);
                            CS(k) = sum;
                        }
                        H(1) = CS(1) * ratio_;
                        H(2) = CS(2) * ratio_;
                        H(3) = CS(3);
                        H(4) = CS(4);
                        H(5) = CS(5);
                    }
                    // jrot = 2 skips the centre value's column.
                    jrot = 2;
                } else {
                    for (int l = 1; l <= nvv; ++l)
                        H(l) = ROW(l);
                    jrot = ipar1_ + 1 + (j - iopt2_ - 1) * nvv;
                }
                // Dividing by p gives smoothness more weight as p gets smaller.
                for (int l = 0; l < iband_; ++l)
                    ws_.h[l] *= pinv;
                RotateSmoothnessRow(jrot, iband1);
            }
        }
        // for v = constant, s(u, v) must be a cubic polynomial in u
        for (int i = 5; i <= nu4_; ++i) {
            const int ii = i - 4;
            for (int j = 1; j <= nvv; ++j) {
                std::fill(ws_.h, ws_.h + iband4, 0.0);
                int j1 = 1;
                for (int l = 1; l <= 5; ++l) {
                    // il is the u row of the l-th B-spline in the jump. With iopt3, the boundary
                    // row is fixed at zero and skipped.
                    const int il = ii + l - 1;
                    if (il == nu4_ && iopt3_ != 0)
                        continue;
                    const double b = BU(ii, l);
                    if (il <= iopt2_ + 1) {
                        if (il == 1) {
                            H(1) = b;
                            j1 = j + 1;
                        } else if (il == 2) {
                            H(1) += b;
                            H(2) = b * COSI(1, j);
                            H(3) = b * COSI(2, j);
                            j1 = j + 3;
                        } else {
                            // Dierckx assigns here rather than adds to the second
                            // B-spline's terms; kept so the smoothing matches his
                            H(1) += b;
                            H(2) = b * COSI(1, j) * ratio_;
                            H(3) = b * COSI(2, j) * ratio_;
                            H(4) = b * COSI(3, j);
                            H(5) = b * COSI(4, j);
                            H(6) = b * COSI(5, j);
                            j1 = j + 6;
                        }
                        continue;
                    }
                    H(j1) = b;
                    j1 += nvv;
                }
                for (int l = 0; l < iband4; ++l)
                    ws_.h[l] *= pinv;
                // jrot is 1 when the row reaches the centre columns; otherwise it is the free
                // unknown in column j of the first B-spline's row.
                int jrot = 1;
                if (ii > iopt2_ + 1)
                    jrot = ipar1_ + (ii - iopt2_ - 2) * nvv + j;
                RotateSmoothnessRow(jrot, iband3);
            }
        }

        double dmax = 0.0;
        for (int i = 1; i <= ncof_; ++i)
            dmax = std::max(dmax, Q(i, 1));
        const double sigma = eps_ * dmax;
        bool fullRank = true;
        for (int i = 1; i <= ncof_; ++i) {
            if (Q(i, 1) <= sigma) {
                fullRank = false;
                break;
            }
        }
        if (fullRank) {
            BandBackSubstitute(ws_.q, ib3, ws_.ff, ncof_, iband4, c_);
            rank_ = ncof_;
        } else {
            const int lwest = ncof_ * iband4 + ncof_ + iband4;
            if (lwrk2_ < lwest)
                return lwest;
            double sq = 0.0;
            MinimumNormSolve(ws_.q, ib3, ws_.ff, ncof_, iband4, sigma, c_, sq, rank_, wrk2_ + ncof_ + iband4,
                             wrk2_, wrk2_ + ncof_);
        }
        ExpandPolarCoefficients(nu_, nv_, iopt2_, iopt3_, ws_.cosi, ratio_, c_, ws_.ff, ncoff_);

        // fp is measured directly on the data with the expanded coefficients, because the penalty
        // rows are mixed into the triangle.
        double fp = 0.0;
        for (int num = 1; num <= nreg_; ++num) {
            const int num1 = num - 1;
            const int lu = num1 / nvv;
            const int lv = num1 - lu * nvv;
            const int jrot = lu * nv4_ + lv;
            for (int in = index_[num - 1]; in != 0; in = nummer_[in - 1]) {
                const double r = w_[in - 1] * (z_[in - 1] - SplineAtPoint(in, jrot));
                fp += r * r;
            }
        }
        fp_ = fp;
        fpms_ = fp - s_;
        // The fit is done when fp lies within acc of s; a rank-deficient solve is reported as
        // minus the rank.
        if (std::abs(fpms_) <= acc_) {
            if (ncof_ != rank_)
                ier_ = -rank_;
            return ier_;
        }
        if (iter == MaxIterations)
            return 3;

        const double p2 = p;
        const double f2 = fpms_;
        // ich3 and ich1 record that fp - s has been seen below or above zero. Until then, p is
        // scaled by 0.04 or by 25 to reach that side.
        if (!ich3) {
            // fp did not rise above f3, so p is too large. It is shrunk by 0.04, or set to 0.9 p1
            // + 0.1 p2 if that would pass p1.
            if (f2 - f3 <= acc_) {
                // the first p was too large
                p3 = p2;
                f3 = f2;
                p = p * Con4;
                if (p <= p1)
                    p = p1 * Con9 + p2 * Con1;
                continue;
            }
            if (f2 < 0.0)
                ich3 = true;
        }
        if (!ich1) {
            // fp did not fall below f1, so p is too small. It is grown by 25, or set to 0.1 p2 +
            // 0.9 p3 if that would pass a finite p3.
            if (f1 - f2 <= acc_) {
                // the first p was too small
                p1 = p2;
                f1 = f2;
                p = p / Con4;
                if (p3 < 0.0)
                    continue;
                if (p >= p3)
                    p = p2 * Con1 + p3 * Con9;
                continue;
            }
            if (f2 > 0.0)
                ich1 = true;
        }
        // fp - s must fall strictly between the bracket values; otherwise the search stops and
        // returns 2.
        if (f2 >= f1 || f2 <= f3)
            return 2;
        p = RationalRoot(p1, f1, p2, f2, p3, f3);
    }
    return 3;
}

int PolarFitter::Finish()
{
    // fp at or below zero means the spline interpolates the data: ier becomes -1 and fp is set to
    // exactly 0.
    if (fp_ <= 0.0) {
        ier_ = -1;
        fp_ = 0.0;
    }
    // A rank deficiency overrides -1.
    if (ncof_ != rank_)
        ier_ = -rank_;
    return ier_;
}

int PolarFitter::Run()
{
    const int nvmin = 9 + iopt2_ * (iopt2_ + 1);
    if (iopt1_ >= 0) {
        bool fresh = true;
        // A repeat call (iopt1 = 1) with s below the stored sup keeps the last call's knots,
        // unless nv is below nvmin. Otherwise the polynomial is fitted, and if it already meets s
        // the fit ends with -2.
        if (iopt1_ == 1 && s_ < *ws_.sup)
            fresh = nv_ < nvmin;
        else if (LeastSquaresPolynomial())
            return -2;
        if (fresh) {
            // The knot arrays must be able to hold the starting knots; otherwise the fit returns
            // 1.
            if (nuest_ < 9 || nvest_ < nvmin)
                return 1;
            InitialKnots();
        }
    }
    // knot loop: m is a safe bound on the number of knots that can be added
    for (int iter = 1; iter <= m_; ++iter) {
        const int need = LeastSquaresSpline();
        if (need > 0)
            return need;
        // With caller-supplied knots (iopt1 = -1), one least-squares spline is the whole fit.
        if (iopt1_ < 0)
            return Finish();
        fpms_ = fp_ - s_;
        if (std::abs(fpms_) <= acc_)
            return Finish();
        // fp is already below s, so the smoothing stage raises it to s.
        if (fpms_ < 0.0)
            break;
        // More unknowns than points would leave the fit undetermined, so it returns 4.
        if (m_ < ncof_)
            return 4;
        const int code = AddKnot();
        if (code != 0)
            return code;
    }
    // Reached after the break, and also when all m passes add knots without getting below s.
    return SmoothingStage();
}

} // namespace

int SmoothPolarFit(const std::int32_t iopt[3], int m, const double* x, const double* y, const double* z,
                   const double* w, double R, double s, int nuest, int nvest, double eps, std::int32_t& nu,
                   double* tu, std::int32_t& nv, double* tv, double* u, double* v, double* c, double& fp,
                   double* wrk1, int lwrk1, double* wrk2, int lwrk2, std::int32_t* iwrk, int kwrk)
{
    constexpr int Refused = 10;
    if (!(eps > 0.0 && eps < 1.0))
        return Refused;
    const int iopt1 = iopt[0];
    const int iopt2 = iopt[1];
    const int iopt3 = iopt[2];
    if (iopt1 < -1 || iopt1 > 1 || iopt2 < 0 || iopt2 > 2 || iopt3 < 0 || iopt3 > 1)
        return Refused;
    // At least as many points as free polynomial terms: 4, less one for each condition.
    if (m < 4 - iopt2 - iopt3)
        return Refused;
    if (nuest < 8 || nvest < 8)
        return Refused;
    // The largest sizes the knot limits allow, so wrk1 and iwrk are checked against the worst
    // case.
    const int ncest = (nuest - 4) * (nvest - 4);
    const int nuu = nuest - 7;
    const int nvv = nvest - 7;
    const int ipar = 1 + iopt2 * (iopt2 + 3) / 2;
    const int ncc = ipar + nvv * (nuest - 5 - iopt2 - iopt3);
    const int nrint = nuu + nvv;
    const int nreg = nuu * nvv;
    const int ib1 = 4 * nvv;
    const int ib3 = ib1 + ipar;
    // Computed in long long so the products cannot overflow int.
    const long long lwest = static_cast<long long>(ncc) * (1 + ib1 + ib3) + 2LL * nrint + ncest + 8LL * m + ib3 +
                            5LL * nuest + 12LL * nvest;
    // iwrk holds nummer (m entries) followed by index (nreg entries).
    const long long kwest = static_cast<long long>(m) + nreg;
    if (lwrk1 < lwest || kwrk < kwest)
        return Refused;

    const double one = 1.0;
    // For iopt1 = 1 the u and v of the last call are used as they stand.
    if (iopt1 <= 0) {
        for (int i = 0; i < m; ++i) {
            if (!(w[i] > 0.0))
                return Refused;
            // a value that is not a number would spoil the whole spline
            if (!std::isfinite(w[i]) || !std::isfinite(z[i]))
                return Refused;
            // A point at the origin gets u = v = 0 and needs no R.
            const double dist = x[i] * x[i] + y[i] * y[i];
            u[i] = 0.0;
            v[i] = 0.0;
            if (dist <= 0.0)
                continue;
            v[i] = std::atan2(y[i], x[i]);
            if (!(R > 0.0))
                return Refused;
            u[i] = std::sqrt(dist) / R;
            // Points outside the disc of radius R are refused; the negated test also catches NaN.
            if (!(u[i] <= one))
                return Refused;
        }
    }
    if (iopt1 == -1) {
        const int nuIn = nu - 8;
        if (nuIn < 1 || nu > nuest)
            return Refused;
        // tu[3] is TU(4) = 0, so the first interior u knot is compared with 0. Each interior knot
        // must rise strictly and stay below 1.
        tu[3] = 0.0;
        for (int j = 5; j <= nu - 4; ++j)
            if (tu[j - 1] <= tu[j - 2] || tu[j - 1] >= one)
                return Refused;
        const int nvmin = 9 + iopt2 * (iopt2 + 1);
        if (nv < nvmin || nv > nvest)
            return Refused;
        // atan2(0, -1) is pi.
        const double pi = std::atan2(0.0, -one);
        tv[3] = -pi;
        for (int j = 5; j <= nv - 4; ++j)
            if (tv[j - 1] <= tv[j - 2] || tv[j - 1] >= pi)
                return Refused;
    } else if (!(s >= 0.0)) {
        return Refused;
    }

    Workspace ws{};
    ws.ib1 = ib1;
    ws.ib3 = ib3;
    // wrk1 is carved in order. sup comes first, which is where a later call with iopt1 = 1 reads
    // it back.
    double* p = wrk1;
    ws.sup = p;
    p += 1;
    ws.q = p;
    p += ncc * ib3;
    ws.a = p;
    p += ncc * ib1;
    ws.f = p;
    p += ncc;
    ws.ff = p;
    p += ncest;
    ws.fpint = p;
    p += nrint;
    ws.coord = p;
    p += nrint;
    ws.h = p;
    p += ib3;
    ws.bu = p;
    p += 5 * nuest;
    ws.bv = p;
    p += 5 * nvest;
    ws.row = p;
    p += nvest;
    ws.cs = p;
    p += nvest;
    ws.cosi = p;
    p += 5 * nvest;
    ws.spu = p;
    p += 4 * m;
    ws.spv = p;

    // iwrk's first m entries are nummer and the rest are index.
    PolarFitter fitter(iopt1, iopt2, iopt3, m, u, v, z, w, R, s, nuest, nvest, eps, ws, iwrk + m,
                       iwrk, wrk2, lwrk2, nu, tu, nv, tv, c, fp);
    return fitter.Run();
}

} // namespace ferrix
