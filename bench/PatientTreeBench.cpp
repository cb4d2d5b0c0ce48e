// The patient tree and the program's start-up on a practice-sized database. Runs offscreen.

#include "PatientDatabaseGenerator.h"
#include "catalogue/ProgramFolder.h"
#include "database/DatabaseFile.h"
#include "database/PatientTree.h"
#include "mainwindow/frmTopographerInterface_A.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <malloc.h>

namespace {

// One temporary directory per process, shared by the generated databases, the program folder and
// the settings. It is removed when the program exits.
QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The generated database of that many patients, made once per run.
QString DatabaseOf(int patients)
{
    // Databases are cached by patient count, so the 10000-patient database is generated once and
    // used by both benchmarks.
    static std::map<int, QString> made;
    if (auto it = made.find(patients); it != made.end())
        return it->second;
    const QString path = Scratch().filePath(QStringLiteral("Practice%1.mdb").arg(patients));
    QString error;
    if (!WritePatientDatabase(QStringLiteral(CORVIA_SCHEMA_PATH), path, patients, error))
        qFatal("%s", qPrintable(error));
    // Creates the exam files folder that belongs to the database.
    QDir().mkpath(ExamFilesPath(path));
    made[patients] = path;
    return path;
}

// Heap in use: what the tree holds once the fill has ended and its queries are gone.
double HeapMegabytes()
{
    // uordblks is the byte count of allocated chunks reported by glibc's mallinfo2. It is divided
    // by 1024 squared to give megabytes.
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void BM_FillPatientTree(benchmark::State& state)
{
    QString path = DatabaseOf(static_cast<int>(state.range(0)));
    if (!OpenDBAccess2000(path)) {
        state.SkipWithError("the database did not open");
        return;
    }
    double grown = 0;
    int nodes = 0;
    // Only LoadPatientTree is timed. Creating the tree, reading the heap, counting nodes and
    // destroying the tree are all paused, and the counters keep the last iteration's values.
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<PatientTree>();
        const double before = HeapMegabytes();
        state.ResumeTiming();
        LoadPatientTree(*tree);
        state.PauseTiming();
        // Read before the tree is destroyed, so the growth includes its items.
        grown = HeapMegabytes() - before;
        nodes = 0;
        // The iterator visits every item at any depth.
        for (QTreeWidgetItemIterator it(tree.get()); *it; ++it)
            ++nodes;
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    state.counters["tree_MB"] = grown;
    // The database is opened once before the loop, so it is closed once after all iterations.
    CloseDatabase();
}

// From the main window's creation to its being shown, through the start-up steps.
void BM_StartUpToShownWindow(benchmark::State& state)
{
    const QString path = DatabaseOf(static_cast<int>(state.range(0)));
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CORVIA"),
                    QStringLiteral("Mendra_Z140411QE"));
        s.setValue("Database/Current", path);
    }
    for (auto _ : state) {
        auto window = std::make_unique<frmTopographerInterface_A>();
        window->Load(StartUpHooks{});
        window->show();
        // Pending events are processed inside the timing, so the show is part of the measurement.
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        // The database is closed while paused, so each Load opens it afresh.
        CloseDatabase();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_FillPatientTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StartUpToShownWindow)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A program folder and settings of the run's own.
    const QString home = Scratch().filePath(QStringLiteral("home"));
    const QString config = Scratch().filePath(QStringLiteral("config"));
    qputenv("CORVIA_HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    if (!SetUpProgramFolder(QStringLiteral(CORVIA_DEFAULTS_DIR)))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
