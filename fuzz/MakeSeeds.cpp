// Writes the seed corpora: valid files of every kind the fuzz targets read, made by the
// fixture generators and the program's own writers, kept small.
//   fuzz_make_seeds FOLDER       writes FOLDER/<target>/<seed>
#include "FuzzInput.h"
#include "SyntheticTopography.h"

#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "exchange/ExchangePackage.h"
#include "orders/OrderLog.h"
#include "spinex1/Spinex1.h"

#include <QApplication>
#include <QFile>

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Root folder of the corpora, taken from the command line; main sets it before any Seed call,
// since Seed writes every seed below it.
fs::path out;

// A file that cannot be read yields an empty string rather than stopping the run.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the target's folder if needed and replaces any earlier seed of the same name.
void Seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    fs::create_directories(out / target);
    std::ofstream(out / target / name, std::ios::binary | std::ios::trunc) << bytes;
}

void SeedFile(const std::string& target, const std::string& name, const fs::path& from)
{
    Seed(target, name, ReadAll(from));
}

void TopographySeeds(const fs::path& work)
{
    // sphere keeps KnownCornea's defaults; toric changes its steep radius to 7.5, its P to 0.8 and
    // its flat axis to 20.
    KnownCornea sphere;
    KnownCornea toric;
    toric.R0Steep = 7.5;
    toric.P = 0.8;
    toric.FlatAxis = 20;

    MedmontExportOptions v6;
    v6.WithPatient = true;
    WriteMedmontExport((work / "v6.mxf").string(), toric, v6);
    // One version-6 export with a patient seeds both the grids target and the export target.
    SeedFile("medmont_grids", "toric.mxf", work / "v6.mxf");
    SeedFile("medmont_export", "v6.mxf", work / "v6.mxf");
    // The version-4 seed copies the v6 options, then changes the version, the eye and HasLeft, and
    // uses the sphere.
    MedmontExportOptions v4 = v6;
    v4.Version = 4;
    v4.Eye = "Left";
    v4.Patient.HasLeft = false;
    WriteMedmontExport((work / "v4.mxf").string(), sphere, v4);
    SeedFile("medmont_export", "v4.mxf", work / "v4.mxf");

    // Copies toric, changing only the measured radius.
    KnownCornea small = toric;
    small.MeasuredRadius = 1.0;
    WriteOculusPair((work / "OC").string(), small, 5);
    // Joins the .COR and .CRV with the same "\n=CRV=\n" line that the oculus_pair target splits
    // on.
    Seed("oculus_pair", "pair", ReadAll(work / "OC.COR") + "\n=CRV=\n" + ReadAll(work / "OC.CRV"));
    fs::create_directories(work / "oculus");
    fs::create_directories(work / "keratron");
    WriteOculusExport((work / "oculus").string(), small, {}, {"Earlier;Line;01.01.1950;02.02.2010"});
    SeedFile("oculus_export", "EXPORT.CSV", work / "oculus" / "EXPORT.CSV");

    WriteKeratronExam((work / "keratron").string(), toric, KeratronPatient{}, 'R', "001234", 'A', 6, 0.8);
    // The exam writer's files are sorted by extension. Maps are named after their extension, so
    // .XLB and .ALB become separate seeds, and any other extension is skipped.
    for (const auto& entry : fs::directory_iterator(work / "keratron")) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (ext == ".PAT")
            SeedFile("keratron_pat", "patient.PAT", entry.path());
        else if (ext == ".PUP")
            SeedFile("keratron_pup", "exam.PUP", entry.path());
        else if (ext == ".XLB" || ext == ".ALB")
            SeedFile("keratron_map", "map" + ext, entry.path());
    }

    ZeissExport zeiss;
    // 8 meridians by 4 rings keeps this export small.
    zeiss.Meridians = 8;
    zeiss.Rings = 4;
    WriteZeissExport((work / "zeiss.csv").string(), toric, zeiss, {{1, 3}});
    SeedFile("zeiss", "export.csv", work / "zeiss.csv");

    WriteTopConExport((work / "topcon.dat").string(), toric);
    SeedFile("topcon", "export.dat", work / "topcon.dat");
}

// Steep radius is 0.2 below flat; for example, flat 7.8 gives steep 7.6. The fixed date makes
// every run write the same record.
ExamRecord Exam(const char* topographer, const char* file, bool left, double flat)
{
    ExamRecord e;
    e.Topographer = topographer;
    e.FileName = file;
    e.IsLeftEye = left;
    e.R0Flat = flat;
    e.R0Steep = flat - 0.2;
    e.PFlat = 0.8;
    e.FlatAxis = 175;
    Date::Make(2026, 3, 5, 9, 30, 0, e.date);
    return e;
}

// A patient with two exams, a lens on one and a stored exam file; the plain document,
// the package as the program makes it and one holding the plain document.
void ExchangeSeeds(const fs::path& work)
{
    // Opens the database of the scratch program folder set up by main.
    QString path;
    if (!OpenDBAccess2000(path))
        Finding("the scratch database did not open");
    std::string id = "SEED-1";
    PatientRecord& p = CurrentPatient;
    FindOrAddPatient(id, p, 0);
    // The apostrophe, the "&" here and the "<well>" in the lens comments put characters into the
    // document that XML has to escape.
    p.FirstName = "Ann";
    p.LastName = "O'Brien";
    p.Notes = "Dry eyes & 50% tear film";
    p.rt_sph_pwr = -2.25;
    Date::Make(1980, 2, 1, 0, 0, 0, p.DOB);
    // One exam per eye, each count set to match: a Medmont exam naming m1.mxf, and a Manual exam
    // with no file.
    p.RightExams.Add(Exam("Medmont", "m1.mxf", false, 7.8));
    p.LeftExams.Add(Exam("Manual", "", true, 7.9));
    p.RightExamCount = 1;
    p.LeftExamCount = 1;
    if (!DBSave(p, false))
        Finding("the seed patient was not saved");
    LensRecord lens;
    lens.design_id = 400;
    lens.design = "Velora";
    lens.is_rigid_lens = true;
    lens.back_surface.n = 2;
    lens.back_surface.r(1) = 7.85;
    lens.back_surface.d(2) = 9.6;
    lens.bvp = -3.25;
    lens.tc = 0.18;
    lens.comments = "fits <well>";
    // Saves the lens on the first right exam, then reloads the patient, so the document and
    // package are built from the stored record.
    if (!SaveExamLens(p.RightExams(1), lens) || !LoadPatient(p))
        Finding("the seed lens was not saved");
    // The file named by the right exam, written so that the package has an exam file to carry.
    std::ofstream(ExamFilesDir + "/m1.mxf", std::ios::binary) << "exam file";

    const std::string document = ExchangeDocument(p);
    Seed("exchange_xml", "document.xml", document);
    const std::string zip = (work / "package.zip").string();
    if (!MakeExportZip(zip, p))
        Finding("the seed package was not made");
    SeedFile("exchange_zip", "package.zip", zip);

    int err = 0;
    const std::string plain = (work / "plain.zip").string();
    // zip_source_buffer with freep 0 neither copies nor frees; libzip reads document and exam at
    // zip_close, so both must still be alive then.
    zip_t* za = zip_open(plain.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    const std::string exam = "exam file";
    zip_file_add(za, "emailexport.xml", zip_source_buffer(za, document.data(), document.size(), 0), 0);
    zip_file_add(za, "m1.mxf", zip_source_buffer(za, exam.data(), exam.size(), 0), 0);
    if (zip_close(za) != 0)
        Finding("the plain seed package was not made");
    SeedFile("exchange_zip", "plain.zip", plain);
}

void OrderLogSeed(const fs::path& work)
{
    // The first entry orders the left eye only. The second copies it to the right eye and marks it
    // emailed, so the log holds a one-eye order and a two-eye order.
    OrderLogRecord r;
    Date::Make(2026, 12, 14, 0, 0, 0, r.OrderDate);
    r.FirstName = "Anna";
    r.LastName = "Smith";
    r.Notes = "Rush";
    OrderEyeSummary& e = r.LeftEye;
    e.Ordered = true;
    e.Instrument = "Medmont";
    e.RxSphere = -2.5;
    e.RxCylinder = -0.75;
    e.RxAxis = 180;
    e.K1 = 7.8;
    e.K2 = 7.65;
    e.BOZR = 7.85;
    e.TotalDiameter = 9.6;
    e.Material = "Boston XO";
    e.Design = "Velora";
    const QString log = QString::fromStdString((work / "OrderSummary.txt").string());
    if (!AppendOrderSummaryTo(log, r))
        Finding("the seed order was not logged");
    r.RightEye = r.LeftEye;
    r.Emailed = true;
    if (!AppendOrderSummaryTo(log, r))
        Finding("the seed order was not logged");
    SeedFile("order_log", "OrderSummary.txt", work / "OrderSummary.txt");
}

// Writes the spin box's settings in the line format SpinSettingsFuzz reads,
// "key<TAB>kind<TAB>value". Doubles become d, 32- and 64-bit integers become i, bools become b
// with 1 or 0, and every other type becomes s with its toString text.
void SpinSettingsSeed()
{
    Spinex1 box;
    box.setProperty("Max", 30.0);
    QVariantMap bag;
    box.WriteSettings(bag);
    std::string lines;
    for (auto it = bag.cbegin(); it != bag.cend(); ++it) {
        const QVariant& v = it.value();
        char kind = 's';
        QString text = v.toString();
        switch (v.typeId()) {
        case QMetaType::Double: kind = 'd'; break;
        case QMetaType::Int: case QMetaType::LongLong: kind = 'i'; break;
        case QMetaType::Bool: kind = 'b'; text = v.toBool() ? "1" : "0"; break;
        default: break;
        }
        lines += it.key().toStdString() + "\t" + kind + "\t" + text.toStdString() + "\n";
    }
    Seed("spin_settings", "written", lines);
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong usage returns 2 without writing anything.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Set before QApplication is built, so the program runs without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    out = argv[1];
    // Intermediate files go under the scratch folder, which is removed at normal exit.
    const fs::path work = fs::path(ScratchFolder()) / "work";
    fs::create_directories(work);
    // Must come before the seeding: it fills the program folder that the database and the practice
    // files below are read from.
    SetUpScratchProgramFolder();
    TopographySeeds(work);
    ExchangeSeeds(work);
    OrderLogSeed(work);
    SpinSettingsSeed();
    const fs::path home = fs::path(ScratchFolder()) / "home";
    // Each practice file from the filled program folder goes to a lower-case target; for example,
    // USER becomes user_dat/USER.DAT.
    for (const char* name : {"USER", "PREFS", "SOLUTIONS"}) {
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SeedFile(lower + "_dat", std::string(name) + ".DAT", home / (std::string(name) + ".DAT"));
    }
    SeedFile("blendradii", "BLENDRADII.DAT", home / "BLENDRADII.DAT");
    return 0;
}
