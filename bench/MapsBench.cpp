// The pictures of the cornea drawn offscreen at 500 x 500 pixels: each map kind with its
// legend, a handle move (copy, handle, profile), and the fluorescein view of a lens with
// its tear-layer profile, on stored Medmont and Oculus exams from the fixture generator
// and on a typed exam.
#include "SyntheticTopography.h"
#include "common/CorneaRecord.h"
#include "common/WorkingState.h"
#include "engine/Cornea.h"
#include "engine/CustomLenses.h"
#include "engine/ReferenceLenses.h"
#include "engine/SagDispatch.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"
#include "topography/MeridianHandle.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/Fluorescein.h"
#include "topography/views/MapViews.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

// These values are passed as benchmark arguments and cast back: Medmont 0, Oculus 1, Typed 2.
enum Exam { Medmont, Oculus, Typed };

// Builds an exam record and analyses it into the shared CorneaModel. Every kind other than Medmont
// takes the "BENCHOC" file name. The fixture files are written only on the first call.
void Analyse(Exam kind)
{
    // A static initialised by a lambda, so the Medmont export and the Oculus pair are written once
    // per process. Later calls reuse the folder.
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / "corvia_maps_bench";
        std::filesystem::create_directories(dir);
        KnownCornea cornea;
        cornea.P = 0.8;
        cornea.R0Steep = 7.6;
        cornea.FlatAxis = 10;
        WriteMedmontExport((dir / "BENCH.mxf").string(), cornea, {}, "BENCH");
        WriteOculusPair((dir / "BENCHOC").string(), cornea);
        return dir.string();
    }();
    // Set on every call, so the analysis reads from the fixture folder whatever was set before.
    ExamFilesDir = folder;
    InitialiseAnalyser();
    ExamRecord exam;
    exam.Topographer = kind == Medmont ? "Medmont" : kind == Oculus ? "Oculus" : "Manual";
    exam.FileName = kind == Medmont ? "BENCH.mxf" : "BENCHOC";
    exam.R0Flat = 7.8;
    exam.R0Steep = 7.6;
    exam.PFlat = exam.PSteep = 0.8;
    exam.FlatAxis = 10;
    // The analysis zone is set before each analysis, as the topography benchmark does on every
    // iteration.
    CorneaModel.AnalysisZone = 5.3;
    AnalyseExam(exam);
}

struct View
{
    // Two 500 x 500 pictures for the map, a 500 x 150 white profile strip and a 50 x 500 legend.
    Picture visible{500, 500}, background{500, 500}, profile{500, 150, Qt::white}, legend{50, 500};
    MeridianHandle handle;
};

void BM_Map(benchmark::State& state)
{
    // range(0) selects the exam and range(1) the map kind. MapArguments supplies kinds 0 to 3.
    Analyse(static_cast<Exam>(state.range(0)));
    if (!CorneaModel.AnalysisOK) {
        state.SkipWithError("analysis failed");
        return;
    }
    const auto type = static_cast<MapType>(state.range(1));
    View v;
    for (auto _ : state) {
        ShowMapOfType(type, v.visible, v.background, v.profile, v.legend, v.handle);
        benchmark::DoNotOptimize(v.visible.Image().constBits());
    }
}

// One drag step of the handle to a new whole degree: the copy, the handle and the profile.
void MoveHandle(benchmark::State& state, ProfileMode mode, View& v)
{
    // The handle is put into its dragging state, so each timed mouse move is a drag step.
    v.handle.dragging = true;
    int degree = 0;
    for (auto _ : state) {
        // Steps 7 degrees at a time. Because 7 and 360 share no factor, 360 iterations visit every
        // whole degree once (…, 350, 357, 4, …), and no two steps in a row land on the same
        // degree.
        degree = (degree + 7) % 360;
        const double a = degree * 3.14159265358979 / 180;
        // A point 100 pixels from the centre of the 500 x 500 picture. y is subtracted because
        // screen y grows downward, so degree 90 gives (250, 150).
        HandleMouseMove(static_cast<float>(250 + 100 * std::cos(a)), static_cast<float>(250 - 100 * std::sin(a)), mode,
                        v.visible, v.background, v.profile, v.handle);
        benchmark::DoNotOptimize(v.profile.Image().constBits());
    }
}

void BM_MapHandleMove(benchmark::State& state)
{
    Analyse(static_cast<Exam>(state.range(0)));
    View v;
    // The axial map is drawn first so the pictures and the handle exist before the drag.
    ShowMapOfType(MapType::Axial, v.visible, v.background, v.profile, v.legend, v.handle);
    MoveHandle(state, ProfileMode::Axial, v);
}

// A 9.6 mm custom spherical lens fitted to the cornea, with its reference lens.
bool PrepareLens()
{
    CorneaRecord cornea;
    SetCornea(cornea);
    LensRecord lens;
    // A zero flat radius is taken as the sign that the record carries no sim K.
    if (cornea.R0Flat == 0) {
        // The generated Oculus pair carries no instrument sim K: take the model's.
        cornea.R0Flat = CorneaModel.SimKFlatRadius;
        cornea.R0Steep = CorneaModel.SimKSteepRadius;
        cornea.PFlat = CorneaModel.SimKFlatP;
        cornea.PSteep = CorneaModel.SimKSteepP;
    }
    FitCustomSpherical(lens, cornea, -2);
    // The n-th entry of the back surface's d is set to 9.6, and the total diameter is checked
    // against it.
    lens.back_surface.d(lens.back_surface.n) = 9.6;
    lens.is_lens_ok = true;
    CurrentLens = lens;
    SetReferenceLenses(CurrentLens, cornea, 0);
    double half = 0;
    // Succeeds only when half the total diameter comes to 4.8 mm, that is 9.6 / 2, within 1e-9.
    return HalfTotalDiameter(CurrentLens, half) && std::fabs(half - 4.8) < 1e-9;
}

void BM_Fluorescein(benchmark::State& state)
{
    Analyse(static_cast<Exam>(state.range(0)));
    if (!PrepareLens()) {
        state.SkipWithError("lens not 9.6 mm");
        return;
    }
    View v;
    for (auto _ : state) {
        // A failed drawing marks the run with an error, but the loop keeps going.
        if (!ShowFluorescein(true, v.visible, v.background, v.profile, v.handle, false))
            state.SkipWithError("fluorescein failed");
        benchmark::DoNotOptimize(v.visible.Image().constBits());
    }
}

void BM_FluoresceinHandleMove(benchmark::State& state)
{
    Analyse(static_cast<Exam>(state.range(0)));
    PrepareLens();
    View v;
    ShowFluorescein(true, v.visible, v.background, v.profile, v.handle, false);
    MoveHandle(state, ProfileMode::TearLayer, v);
}

// Two exams times four map kinds gives eight runs. The typed exam is not drawn as a map.
void MapArguments(benchmark::internal::Benchmark* b)
{
    for (int exam : {Medmont, Oculus})
        for (int type = 0; type < 4; ++type)
            b->Args({exam, type});
}

} // namespace

BENCHMARK(BM_Map)->Apply(MapArguments)->ArgNames({"exam", "map"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapHandleMove)->Arg(Medmont)->Arg(Oculus)->ArgName("exam")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fluorescein)->Arg(Medmont)->Arg(Oculus)->Arg(Typed)->ArgName("exam")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FluoresceinHandleMove)->Arg(Medmont)->Arg(Oculus)->Arg(Typed)->ArgName("exam")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the application is created, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
