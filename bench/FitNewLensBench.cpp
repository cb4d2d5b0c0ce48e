// The fitting assistant's Suggest end to end (fit, map, fluorescein view and profile) on an
// imported Medmont exam of a toric cornea, one benchmark per design family, in the window
// as the practitioner uses it (offscreen). Loads libanalysis.so and libferrix.so from its
// own folder; works in a temporary program folder.
#include "SyntheticTopography.h"
#include "catalogue/ProgramFolder.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "engine/NimbraDesign.h"
#include "engine/VeloraTables.h"
#include "fitting/FitNewLensLogic.h"
#include "fitting/frmFitNewLens.h"
#include "import/MedmontImport.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"
#include "topography/views/Fluorescein.h"
#include "topography/views/PictureBox.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The program folder with its default database, the design tables and the exam shown:
// right eye, 7.80 / 7.45 mm at 0 degrees, p 0.8, spectacle Rx -2.25 / -0.50 x 180, add +1.50.
struct MedmontExamShown
{
    MedmontExamShown()
    {
        qputenv("CORVIA_HOME", dir.filePath("home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        QString path;
        if (!SetUpProgramFolder(CORVIA_DEFAULTS_DIR) || !OpenDBAccess2000(path) || !InitialiseAnalyser() ||
            !LoadBlendRadii(CORVIA_SOURCE_DIR "/data/BLENDRADII.DAT"))
            std::abort();
        InitVeloraTableA();
        InitVeloraTableB();
        KnownCornea cornea;
        cornea.R0Steep = 7.45;
        cornea.P = 0.8;
        MedmontExportOptions o;
        o.WithPatient = true;
        std::string file = dir.filePath("exam.mxf").toStdString();
        WriteMedmontExport(file, cornea, o);
        int32_t left = 0, right = 0;
        if (ImportMedmontExam(file, CurrentPatient, left, right, 0) != MedmontImported ||
            CurrentPatient.RightExamCount != 1)
            std::abort();
        CurrentPatient.rt_reading_add = 1.5;
        CurrentExam = CurrentPatient.RightExams(1);
        AnalyseExam(CurrentExam);
        if (!CorneaModel.AnalysisOK)
            std::abort();
    }
    ~MedmontExamShown() { CloseDatabase(); }
    QTemporaryDir dir;
};

void Suggest(benchmark::State& state)
{
    static MedmontExamShown exam;
    const int family = static_cast<int>(state.range(0));
    frmFitNewLens window;
    auto* design = window.findChild<QComboBox*>(QStringLiteral("cmbDesign"));
    auto* suggest = window.findChild<QPushButton*>(QStringLiteral("cmdSuggest"));
    design->setCurrentIndex(family);
    emit design->activated(family);
    for (auto _ : state) {
        suggest->click();
        if (!window.Logic().SaveEnabled() || window.picFlu->Pic().Tag != FluoresceinDrawnTag) {
            state.SkipWithError("no lens on the cornea");
            return;
        }
    }
    state.SetLabel(FitDesignText(family));
}

} // namespace

BENCHMARK(Suggest)->DenseRange(1, FitDesignCount - 1)->ArgName("family")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
