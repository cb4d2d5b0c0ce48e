// Exam imports end to end (read, digest, copy, analysis, rows) into a temporary program
// folder; loads libanalysis.so and libferrix.so from its own folder.
#include "SyntheticTopography.h"
#include "catalogue/ProgramFolder.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "import/KeratronImport.h"
#include "import/MedmontImport.h"
#include "topography/Analyser.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Points CORVIA_HOME and XDG_CONFIG_HOME into a temporary directory, then sets up the program
// folder, opens the database and starts the analyser. Any failure aborts the run. The destructor
// closes the database before the directory member is destroyed.
struct ProgramFolderForBench
{
    ProgramFolderForBench()
    {
        qputenv("CORVIA_HOME", dir.filePath("home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        if (!SetUpProgramFolder(CORVIA_DEFAULTS_DIR) || !OpenDBAccess2000(path) || !InitialiseAnalyser())
            std::abort();
    }
    ~ProgramFolderForBench() { CloseDatabase(); }
    // Exam files are written straight into the temporary directory.
    std::string Exports() const { return dir.path().toStdString(); }
    QTemporaryDir dir;
    QString path;
};

void MedmontImport(benchmark::State& state)
{
    ProgramFolderForBench folder;
    KnownCornea toric;
    toric.R0Steep = 7.5;
    toric.P = 0.8;
    int n = 0;
    // Writing the export is paused, so only ImportMedmontExam is timed.
    for (auto _ : state) {
        state.PauseTiming();
        MedmontExportOptions o;
        o.WithPatient = true;
        // A new exam and patient id on every iteration (n = 3 gives "B3"), so no import meets an
        // exam it has already stored.
        o.Id = "B" + std::to_string(++n);
        o.PatientId = o.Id;
        std::string path = folder.Exports() + "/bench.mxf";
        WriteMedmontExport(path, toric, o);
        int32_t left = 0, right = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImportMedmontExam(path, CurrentPatient, left, right, 0));
    }
}
BENCHMARK(MedmontImport)->Unit(benchmark::kMillisecond);

void KeratronImport(benchmark::State& state)
{
    ProgramFolderForBench folder;
    KnownCornea toric;
    toric.R0Steep = 7.5;
    toric.P = 0.8;
    KeratronPatient patient;
    // The patient number is raised before each exam is written to the drop folder, so each import
    // reads a different patient's exam. Only the import is timed.
    for (auto _ : state) {
        state.PauseTiming();
        ++patient.Number;
        WriteKeratronExam(KeratronDropFolder(), toric, patient);
        int32_t left = 0, right = 0;
        state.ResumeTiming();
        ImportKeratronExam(CurrentPatient, left, right, "", 0);
    }
}
BENCHMARK(KeratronImport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
