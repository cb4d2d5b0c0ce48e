// AnalyseExam end to end (read, mask, ellipsoid, de-tilt, spline, sim K) on stored exams
// made by the fixture generator.
#include "SyntheticTopography.h"
#include "common/WorkingState.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"
#include "topography/TiltWheel.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::string PrepareFolder()
{
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / "corvia_topography_bench";
        std::filesystem::create_directories(dir);
        KnownCornea cornea;
        cornea.P = 0.8;
        WriteMedmontExport((dir / "BENCH.mxf").string(), cornea, {}, "BENCH");
        WriteOculusPair((dir / "BENCHOC").string(), cornea);
        return dir.string();
    }();
    ExamFilesDir = folder;
    return folder;
}

void Analyse(benchmark::State& state, const char* topographer, const char* file)
{
    PrepareFolder();
    InitialiseAnalyser();
    ExamRecord exam;
    exam.Topographer = topographer;
    exam.FileName = file;
    for (auto _ : state) {
        CorneaModel.AnalysisZone = 5.3;
        AnalyseExam(exam);
        if (!CorneaModel.AnalysisOK)
            state.SkipWithError("analysis failed");
        benchmark::DoNotOptimize(exam.R0Flat);
    }
}

void BM_AnalyseMedmontExam(benchmark::State& state)
{
    Analyse(state, "Medmont", "BENCH.mxf");
}

void BM_AnalyseOculusExam(benchmark::State& state)
{
    Analyse(state, "Oculus", "BENCHOC");
}

// One tilt-wheel click on the analysed Medmont exam: save, shift the axis, rotate the
// heights again and refit the spline.
void BM_TiltClick(benchmark::State& state)
{
    PrepareFolder();
    InitialiseAnalyser();
    ExamRecord exam;
    exam.Topographer = "Medmont";
    exam.FileName = "BENCH.mxf";
    AnalyseExam(exam);
    CorneaModel.AnalysisZone = 4.8;
    TiltWheel.ActiveSegment = 7;
    for (auto _ : state) {
        TiltCorneaBySegment();
        if (!CorneaModel.AnalysisOK)
            state.SkipWithError("refit failed");
    }
}

} // namespace

BENCHMARK(BM_TiltClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseMedmontExam)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseOculusExam)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
