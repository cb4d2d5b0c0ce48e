// getEllipsoid alone on the point set the Oculus analysis hands it: the stored exam is made by
// the fixture generator, analysed once, and the fit points it gathered are fitted again and again.
#include "SyntheticTopography.h"
#include "common/WorkingState.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"
#include "topography/NumericLibraries.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct FitInput
{
    std::vector<SurfacePoint> Points;
    std::vector<double> Weights;
};

// The fit points of an Oculus exam of the cornea, as FitEllipsoidAndDetilt gathers them.
FitInput OculusFitPoints(const KnownCornea& cornea, const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / "corvia_analysis_bench";
    std::filesystem::create_directories(dir);
    WriteOculusPair((dir / name).string(), cornea);
    ExamFilesDir = dir.string();
    InitialiseAnalyser();
    ExamRecord exam;
    exam.Topographer = "Oculus";
    exam.FileName = name;
    CorneaModel.AnalysisZone = 5.3;
    AnalyseExam(exam);
    const auto n = static_cast<std::size_t>(CorneaModel.FitPointCount);
    FitInput in;
    in.Points.assign(CorneaModel.FitPoints.begin(), CorneaModel.FitPoints.begin() + static_cast<std::ptrdiff_t>(n));
    in.Weights.assign(CorneaModel.FitWeights.begin(), CorneaModel.FitWeights.begin() + static_cast<std::ptrdiff_t>(n));
    return in;
}

void Fit(benchmark::State& state, const FitInput& in)
{
    std::array<double, 27> e{};
    int32_t status = 0;
    for (auto _ : state) {
        status = AnalysisLib::getEllipsoid(in.Points.data(), in.Weights.data(), static_cast<int32_t>(in.Points.size()),
                                           e.data(), 10.0);
        benchmark::DoNotOptimize(e.data());
    }
    if (status > 0)
        state.SkipWithError("fit failed");
    state.counters["points"] = static_cast<double>(in.Points.size());
    state.counters["iterations"] = e[3];
}

void BM_GetEllipsoidOculus(benchmark::State& state)
{
    static const FitInput in = [] {
        KnownCornea cornea;
        cornea.P = 0.8;
        return OculusFitPoints(cornea, "UPRIGHT");
    }();
    Fit(state, in);
}

void BM_GetEllipsoidOculusTilted(benchmark::State& state)
{
    static const FitInput in = [] {
        KnownCornea cornea;
        cornea.P = 0.7;
        cornea.TiltDegrees = 4;
        cornea.TiltToward = 60;
        return OculusFitPoints(cornea, "TILTED");
    }();
    Fit(state, in);
}

} // namespace

BENCHMARK(BM_GetEllipsoidOculus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetEllipsoidOculusTilted)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
