// The one current polar spline of the library: points, knots, coefficients
// and the fixed work arrays of the fit. Lives for the whole process.
#pragma once

#include <cstdint>

namespace ferrix {

constexpr int MaxStoredPoints = 10000;
constexpr int KnotLimit = 36;                 // nuest = nvest
constexpr int CoefficientCount = (KnotLimit - 4) * (KnotLimit - 4);
constexpr int MainWorkSize = 284302;          // lwrk1
constexpr int RankWorkSize = 103456;          // lwrk2
constexpr int PanelWorkSize = 10841;          // kwrk
constexpr double RankThreshold = 1e-12;       // eps

struct PolarFitState {
    double R;
    double x[MaxStoredPoints];
    double y[MaxStoredPoints];
    double z[MaxStoredPoints];
    double w[MaxStoredPoints];
    std::int32_t m;
    double u[MaxStoredPoints];
    double v[MaxStoredPoints];
    std::int32_t nu;
    double tu[KnotLimit];
    std::int32_t nv;
    double tv[KnotLimit];
    double c[CoefficientCount];
    std::int32_t iopt[3];
    double wrk1[MainWorkSize];
    double wrk2[RankWorkSize];
    std::int32_t iwrk[PanelWorkSize];
    std::int32_t FitUsable;
};

// The library's state; all zero at load.
PolarFitState& CurrentPolarFit();

} // namespace ferrix
