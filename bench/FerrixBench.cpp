// Speed of the polar spline: the fit on a corneal grid and on scattered
// points, and point evaluation. Measure in a Release build.
#include "ferrix/ferrix.h"
#include "tools/ferrix/SyntheticCornea.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace ferrix::synthetic;

namespace {

// A toric cornea with 2 micrometres of measurement noise, weight 400 per
// point as the analysis passes it.
const Cornea Toric{7.8, 7.5, 0.8, 0.75, 0.35};
// Used as the fit radius R and as the disc for the 9999 scattered fit points; the evaluation
// benchmark spreads its points over a wider disc of 6.0.
constexpr double DiscRadius = 5.2;

double ToricHeight(double x, double y)
{
    return Height(Toric, x, y);
}

// Times getPolar with the same inputs on every iteration. The first call that does not return 1
// ends the run with an error, so failures are never timed as fits. The fp and ier counters hold
// what the last call wrote.
void FitOrFail(benchmark::State& state, PointSet& set, double s)
{
    // getPolar takes every argument through a pointer, so the count and the radius are held in
    // locals.
    std::int32_t m = set.Count();
    double R = DiscRadius;
    double fp = 0.0;
    std::int32_t ier = 0;
    for (auto _ : state) {
        const std::int32_t ok = getPolar(&m, set.xyz.data(), set.weights.data(), &R, &s, &fp, &ier);
        benchmark::DoNotOptimize(ok);
        if (ok != 1) {
            state.SkipWithError("fit failed");
            break;
        }
    }
    state.counters["fp"] = fp;
    state.counters["ier"] = ier;
}

void BM_GetPolarGrid50(benchmark::State& state)
{
    PointSet set = Grid50(ToricHeight, 400.0, 0.002, 11);
    FitOrFail(state, set, 2500.0);
}
BENCHMARK(BM_GetPolarGrid50)->Unit(benchmark::kMillisecond);

void BM_GetPolarScattered9999(benchmark::State& state)
{
    PointSet set = ScatteredInDisc(9999, DiscRadius, ToricHeight, 400.0, 0.002, 12);
    FitOrFail(state, set, 9999.0);
}
BENCHMARK(BM_GetPolarScattered9999)->Unit(benchmark::kMillisecond);

// Fits once before timing, because evalPolar is given only a point and an output and so works on
// the fit made just before it. Only the 10000 evaluations are timed.
void BM_EvalPolar10000(benchmark::State& state)
{
    PointSet set = Grid50(ToricHeight, 400.0, 0.002, 11);
    std::int32_t m = set.Count();
    double R = DiscRadius, s = 2500.0, fp = 0.0;
    std::int32_t ier = 0;
    if (getPolar(&m, set.xyz.data(), set.weights.data(), &R, &s, &fp, &ier) != 1) {
        state.SkipWithError("fit failed");
        return;
    }
    PointSet where = ScatteredInDisc(10000, 6.0, ToricHeight, 1.0);
    for (auto _ : state) {
        double sum = 0.0;
        // Each point's x and y sit at 3i and 3i+1 of xyz. Its stored height is not read.
        for (int i = 0; i < 10000; ++i) {
            double value = 0.0;
            evalPolar(&where.xyz[3 * i], &where.xyz[3 * i + 1], &value);
            sum += value;
        }
        // The summed values keep all 10000 calls from being optimised away.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EvalPolar10000)->Unit(benchmark::kMillisecond);

// Fits the grid once, then times simKPolar alone. Its six outputs go to k[0] through k[5].
void BM_SimKPolar(benchmark::State& state)
{
    PointSet set = Grid50(ToricHeight, 400.0, 0.002, 11);
    std::int32_t m = set.Count();
    double R = DiscRadius, s = 2500.0, fp = 0.0;
    std::int32_t ier = 0;
    if (getPolar(&m, set.xyz.data(), set.weights.data(), &R, &s, &fp, &ier) != 1) {
        state.SkipWithError("fit failed");
        return;
    }
    double k[6];
    for (auto _ : state)
        benchmark::DoNotOptimize(simKPolar(6.0, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5]));
}
BENCHMARK(BM_SimKPolar)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
