/*
 * Tests for exam analysis: each test builds an ExamRecord, writes a matching instrument export
 * into the fixture's exam folder or leaves it out, then calls AnalyseExam or AnalyseImportedExam.
 * It then checks the record, the shared CorneaModel state, the InstrumentSimK and FinalSimK
 * records and the messages queued in ui. The fixture initialises the analyser before every test
 * and clears the flat-meridian sag source afterwards, so no test inherits another's source.
 * Failure cases compare the record with a copy taken before the call, because a failed analysis
 * must leave the typed or stored keratometry as it was.
 */
#include "TopographyTestSupport.h"
#include "common/Preferences.h"
#include "engine/OrthoKSetters.h"
#include "topography/Analyser.h"
#include "topography/NumericLibraries.h"

#include <cmath>
#include <fstream>

namespace {

constexpr double SplineAllowance = 0.06; // see CorneaFitTest
constexpr double RingSplineAllowance = 0.12; // see RingReadersTest

// Gives the five keratometry fields distinct values, so a test can tell exactly which of them
// analysis wrote; strExamID and FileName both take the file name.
ExamRecord Exam(const std::string& topographer, const std::string& fileName)
{
    ExamRecord e;
    e.strExamID = fileName;
    e.Topographer = topographer;
    e.FileName = fileName;
    e.R0Flat = 1.1;
    e.R0Steep = 2.2;
    e.PFlat = 3.3;
    e.PSteep = 4.4;
    e.FlatAxis = 5.5;
    return e;
}

// A typed-keratometry exam: no file, its values as typed.
ExamRecord TypedExam(double r0Flat, double r0Steep, double p, double flatAxis)
{
    // The empty file name works because a "Manual" exam is built from the typed values alone, as
    // the typed-keratometry test shows.
    ExamRecord e = Exam("Manual", "");
    e.R0Flat = r0Flat;
    e.R0Steep = r0Steep;
    e.PFlat = e.PSteep = p;
    e.FlatAxis = flatAxis;
    return e;
}

// Compares only the five keratometry fields, with exact equality; a change to FileName,
// Topographer or Spare2 would pass unnoticed.
void ExpectUnchanged(const ExamRecord& e, const ExamRecord& before)
{
    EXPECT_EQ(e.R0Flat, before.R0Flat);
    EXPECT_EQ(e.R0Steep, before.R0Steep);
    EXPECT_EQ(e.PFlat, before.PFlat);
    EXPECT_EQ(e.PSteep, before.PSteep);
    EXPECT_EQ(e.FlatAxis, before.FlatAxis);
}

} // namespace

// Shares TopographyTest's per-test folder and ui capture, and adds an exams subfolder that
// AnalyseExam searches for stored file names.
class Analyser : public TopographyTest
{
protected:
    void SetUp() override
    {
        TopographyTest::SetUp();
        // ASSERT here aborts the test, so no test body runs against an analyser that failed to
        // initialise.
        ASSERT_TRUE(InitialiseAnalyser());
        ExamFilesDir = (folder / "exams").string();
        std::filesystem::create_directories(ExamFilesDir);
    }
    void TearDown() override
    {
        // Resets the sag source to an empty value before the base teardown, so a source set in one
        // test cannot answer MeasuredFlatMeridianSag in the next.
        SetMeanSagAlongFlatMeridianSource({});
        TopographyTest::TearDown();
    }
    std::string ExamFile(const std::string& name) const { return ExamFilesDir + "/" + name; }
    // Keeps the message texts in queue order, so a test can compare the whole sequence, for
    // example a reader's own message followed by the generic failure.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& m : ui.messages)
            t.push_back(m.text);
        return t;
    }
};

// Nothing has been analysed yet, so each spline slot evaluates to 0 at (1, 1); the checks cover
// the first and last entries of each palette.
TEST_F(Analyser, StartUpSettings)
{
    const CorneaModelState& m = CorneaModel;
    EXPECT_EQ(m.TiltStep, 10);
    EXPECT_EQ(m.AnalysisZone, 5.3);
    EXPECT_EQ(m.TiltWheelRadius, 5.6);
    EXPECT_EQ(m.TiltWheelColour, (RgbColour{50, 100, 50}));
    EXPECT_EQ(m.TiltWheelHighlightColour, (RgbColour{255, 0, 0}));
    EXPECT_EQ(m.MapPalette[0], (RgbColour{0, 0, 100}));
    EXPECT_EQ(m.MapPalette[11], (RgbColour{255, 206, 0}));
    EXPECT_EQ(m.ReversedMapPalette[0], (RgbColour{191, 0, 0}));
    EXPECT_EQ(m.ReversedMapPalette[15], (RgbColour{0, 0, 100}));
    EXPECT_NEAR(MapScale.MinPower, 35.6477, 1e-4);
    EXPECT_NEAR(MapScale.MaxPower, 50.6582, 1e-4);
    for (SplineSlot slot : {SplineSlot::Axial, SplineSlot::Height, SplineSlot::Tangential})
        EXPECT_EQ(AnalysisLib::evalSpline(1, 1, slot), 0);
}

TEST_F(Analyser, MedmontExamFromTheExamFolder)
{
    KnownCornea cornea;
    cornea.P = 0.8;
    WriteMedmontExport(ExamFile("T42.mxf"), cornea, {}, "T42");
    ExamRecord exam = Exam("Medmont", "T42.mxf");
    AnalyseExam(exam);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(CorneaModel.AnalysisOK);
    EXPECT_NEAR(exam.R0Flat, 7.8, SplineAllowance);
    EXPECT_NEAR(exam.R0Steep, 7.8, SplineAllowance);
    EXPECT_NEAR(exam.PFlat, 0.8, 0.1);
    EXPECT_GE(exam.FlatAxis, 0);
    EXPECT_LT(exam.FlatAxis, 180);
    EXPECT_EQ(CurrentExam.R0Flat, exam.R0Flat);
    // The instrument's values from the export, final sim K by the Medmont rule.
    EXPECT_NEAR(InstrumentSimK.FlatR0, 7.8, 1e-6);
    // FlatE is the eccentricity sqrt(1 - p): with p = 0.8 that is sqrt(0.2), about 0.447.
    EXPECT_NEAR(InstrumentSimK.FlatE, std::sqrt(0.2), 1e-6);
    EXPECT_NEAR(FinalSimK.FlatR0, 7.8, 1e-6);
    EXPECT_NEAR(FinalSimK.FlatP, 0.8, 1e-6);
    EXPECT_EQ(FinalSimK.Topographer.Trimmed(), "Medmont");
    // The surface splines hold this exam.
    EXPECT_NEAR(AnalysisLib::evalSpline(0, 2, SplineSlot::Axial), std::sqrt(7.8 * 7.8 + 0.2 * 4), 0.02);
}

TEST_F(Analyser, OculusPairAnalysesToItsTrueSimK)
{
    KnownCornea cornea;
    cornea.P = 0.8;
    WriteOculusPair(ExamFile("0A1B2C"), cornea);
    ExamRecord exam = Exam("Oculus", "0A1B2C");
    exam.Spare2 = "0.80 7.80 7.80 0";
    AnalyseExam(exam);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    EXPECT_EQ(CorneaModel.GridPointCount, 6100);
    EXPECT_NEAR(exam.R0Flat, 7.8, RingSplineAllowance);
    EXPECT_NEAR(exam.R0Steep, exam.R0Flat, 0.01);
    EXPECT_NEAR(exam.PFlat, 0.8, 0.35);
    // The sim K matches the values in Spare2 to 1e-12, while the exam's fitted values only come
    // within the ring-spline allowance.
    EXPECT_NEAR(FinalSimK.FlatR0, 7.8, 1e-12);
    EXPECT_NEAR(FinalSimK.FlatP, 0.8, 1e-12);
}

TEST_F(Analyser, OculusCentrePointCountsWithSagZero)
{
    KnownCornea cornea;
    WriteOculusPair(ExamFile("AB"), cornea);
    ExamRecord exam = Exam("Oculus", "AB");
    AnalyseExam(exam);
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    // Ring 0 of any meridian is the apex: its height is exactly 0 and, unlike a missing point, it
    // still carries the full weight of 400.
    EXPECT_EQ(CorneaModel.CornealHeightGrid(7, 0).z, 0);
    EXPECT_EQ(CorneaModel.PointWeightGrid(7, 0), 400);
    // Rings beyond the 5.5 mm of data are missing.
    EXPECT_EQ(CorneaModel.CornealHeightGrid(7, 58).z, MissingHeight);
}

TEST_F(Analyser, BrokenOculusFilesFailWithoutAReaderMessage)
{
    KnownCornea cornea;
    WriteOculusPair(ExamFile("BAD"), cornea);
    std::ofstream(ExamFile("BAD.COR"), std::ios::app) << "    ab    1.00   0.1\r\n";  // meridian "ab" reads 0: fine
    std::ofstream(ExamFile("BAD.CRV"), std::ios::app) << "    -1    1.00\r\n";           // meridian -1
    ExamRecord exam = Exam("Oculus", "BAD");
    const ExamRecord before = exam;
    AnalyseExam(exam);
    EXPECT_FALSE(CorneaModel.AnalysisOK);
    // Only the generic failure is shown; the Oculus reader adds no message of its own for the bad
    // meridian.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Analysis was unsuccessful"});
    ExpectUnchanged(exam, before);
}

TEST_F(Analyser, TypedKeratometryNeedsNoFileAndKeepsTheRecord)
{
    ExamRecord exam = TypedExam(7.8, 7.6, 0.75, 10);
    const ExamRecord before = exam;
    AnalyseExam(exam);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(CorneaModel.AnalysisOK);
    EXPECT_TRUE(CorneaModel.ManualExam);
    ExpectUnchanged(exam, before);
    // FinalSimK takes the typed steep radius exactly, with no spline rounding.
    EXPECT_EQ(FinalSimK.SteepR0, 7.6);
    EXPECT_EQ(FinalSimK.Topographer.Trimmed(), "Manual");
}

TEST_F(Analyser, OrthoKFitsMeasureTheAnalysedCornea)
{
    // Typed flat meridian 7.8 mm, p 0.75 at 0 degrees; steep 7.6 mm across it.
    ExamRecord exam = TypedExam(7.8, 7.6, 0.75, 0);
    AnalyseExam(exam);
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    // Conic sag along the flat meridian at 3 mm: (d^2 / r) / (1 + sqrt(1 - p d^2 / r^2)).
    const double d = 3, r = 7.8, p = 0.75;
    // Worked: d^2 / r = 1.15385, p d^2 / r^2 = 0.11095, and 1 + sqrt(0.88905) = 1.94290, so the
    // sag is about 0.59388 mm.
    const double sag = (d * d / r) / (1 + std::sqrt(1 - p * d * d / (r * r)));
    EXPECT_NEAR(MeasuredFlatMeridianSag(d), sag, 1e-12);
    EXPECT_NEAR(sag, 0.59388, 1e-5);
}

TEST_F(Analyser, MissingStoredFile)
{
    ExamRecord exam = Exam("Medmont", "nothere.mxf");
    const ExamRecord before = exam;
    AnalyseExam(exam);
    // A stored name that does not resolve to a file gives this text, under the title checked next,
    // and the fit does not run.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error: The topography file was not found. Database inconsitency."});
    EXPECT_EQ(ui.messages[0].title, "CORVIA");
    EXPECT_FALSE(CorneaModel.AnalysisOK);
    ExpectUnchanged(exam, before);
}

TEST_F(Analyser, StoredNameMustBeAPlainNameInTheExamFolder)
{
    // A good export just outside the exam folder, and names that would reach it.
    KnownCornea cornea;
    WriteMedmontExport((folder / "outside.mxf").string(), cornea);
    std::filesystem::create_directories(ExamFile("sub"));
    WriteMedmontExport(ExamFile("sub/inner.mxf"), cornea);
    // Covers parent references, the folder itself, an empty name, subfolder paths with either
    // separator, an absolute path, wildcards and a bare folder name; each must be refused even
    // where a readable export sits at the place it names.
    for (const std::string name : {"../outside.mxf", "..", ".", "", "sub/inner.mxf", "sub\\inner.mxf",
                                   "/etc/passwd", "*", "T*.mxf", "sub"}) {
        // Cleared on each pass so that Texts holds only the messages for this name.
        ui.messages.clear();
        ExamRecord exam = Exam("Medmont", name);
        AnalyseExam(exam);
        EXPECT_EQ(Texts(), std::vector<std::string>{"Error: The topography file was not found. Database inconsitency."})
            << name;
        EXPECT_FALSE(CorneaModel.AnalysisOK) << name;
        EXPECT_EQ(exam.R0Flat, 1.1) << name;
    }
}

TEST_F(Analyser, StoredNameIsFoundByItsBeginning)
{
    KnownCornea cornea;
    WriteOculusPair(ExamFile("CAFE01"), cornea);
    // "CAFE" begins "CAFE01.COR", so the file counts as found; reading "CAFE.COR" then fails.
    ExamRecord exam = Exam("Oculus", "CAFE");
    AnalyseExam(exam);
    // The existence check passed on the prefix, so the failure comes from the reader instead, with
    // only the generic message.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Analysis was unsuccessful"});
}

TEST_F(Analyser, UnknownTopographerComparedExactly)
{
    KnownCornea cornea;
    WriteMedmontExport(ExamFile("T1.mxf"), cornea);
    ExamRecord exam = Exam("medmont", "T1.mxf");
    AnalyseExam(exam);
    // The topographer name is matched case-sensitively: "medmont" is reported as unknown before
    // the generic failure.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Unknown Topographer type: medmont", "Analysis was unsuccessful"}));
    EXPECT_FALSE(CorneaModel.AnalysisOK);
}

TEST_F(Analyser, FailedAnalysisLeavesNoSimKOfThePreviousExam)
{
    KnownCornea cornea;
    WriteMedmontExport(ExamFile("GOOD.mxf"), cornea);
    ExamRecord good = Exam("Medmont", "GOOD.mxf");
    AnalyseExam(good);
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    ASSERT_NEAR(FinalSimK.FlatR0, 7.8, 1e-6);

    // A second export whose axial block ends early.
    std::ofstream(ExamFile("BROKEN.mxf")) << "<CornealHeight>\n<Data>\n1 2\n";
    ExamRecord broken = Exam("Medmont", "BROKEN.mxf");
    const ExamRecord before = broken;
    AnalyseExam(broken);
    EXPECT_FALSE(CorneaModel.AnalysisOK);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Analysis was unsuccessful"});
    ExpectUnchanged(broken, before);
    // CurrentExam only changes on success, so it still names the good exam.
    EXPECT_EQ(CurrentExam.FileName, "GOOD.mxf");
    // The radii and p of the earlier exam are zeroed, but the Topographer text stays.
    EXPECT_EQ(FinalSimK.FlatR0, 0);
    EXPECT_EQ(FinalSimK.SteepR0, 0);
    EXPECT_EQ(FinalSimK.FlatP, 0);
    EXPECT_EQ(FinalSimK.Topographer.Trimmed(), "Medmont");
}

TEST_F(Analyser, DesignCode76SuppressesTheFailureMessage)
{
    // With this lens design code set, a failed analysis queues no message at all.
    CurrentLens.design_id = 76;
    std::ofstream(ExamFile("X.mxf")) << "nothing\n";
    ExamRecord exam = Exam("Medmont", "X.mxf");
    AnalyseExam(exam);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(CorneaModel.AnalysisOK);
}

TEST_F(Analyser, BrokenStoredRingExamsFailWithTheirReadersMessage)
{
    struct Case
    {
        const char* topographer;
        const char* message;
    };
    for (const Case c : {Case{"Zeiss", "Topography data not found in imported CSV file"},
                         Case{"TopCon", "Import file does not appear to be a TopCon file"}}) {
        ui.messages.clear();
        // Both names are written with unreadable content, so each reader finds its file and then
        // rejects what is in it.
        std::ofstream(ExamFile("R1.ZEI")) << "x";
        std::ofstream(ExamFile("R1.ZEI.TCN")) << "x";
        ExamRecord exam = Exam(c.topographer, "R1.ZEI");
        const ExamRecord before = exam;
        AnalyseExam(exam);
        // Each reader queues its own message first, and the generic failure follows it.
        EXPECT_EQ(Texts(), (std::vector<std::string>{c.message, "Analysis was unsuccessful"})) << c.topographer;
        ExpectUnchanged(exam, before);
    }
}

TEST_F(Analyser, ImportedExamUsesTheChordDiameter)
{
    ChordDiameter = 6.0;
    ExamRecord exam = Exam("Manual", "");
    exam.R0Flat = exam.R0Steep = 7.8;
    exam.PFlat = exam.PSteep = 1;
    AnalyseImportedExam(exam);
    // An imported exam's analysis zone is taken from ChordDiameter, in place of the 5.3 default.
    EXPECT_EQ(CorneaModel.AnalysisZone, 6.0);
}

TEST(FlatAxisOfMeridian, DegreesFromZeroBelow180)
{
    EXPECT_EQ(FlatAxisOfMeridian(0, 1), 90);
    EXPECT_EQ(FlatAxisOfMeridian(0, -1), 90);
    EXPECT_EQ(FlatAxisOfMeridian(1, 0), 0);
    // (-1, 0) must give +0, not -0, so the axis stays in [0, 180).
    EXPECT_FALSE(std::signbit(FlatAxisOfMeridian(-1, 0)));
    EXPECT_EQ(FlatAxisOfMeridian(-1, 0), 0);
    // The divisor is 3.1415: (0.5, -0.866) gives about 120.
    EXPECT_NEAR(FlatAxisOfMeridian(0.5, -0.866), 180 - std::atan(0.866 / 0.5) * 180 / 3.1415, 1e-9);
    EXPECT_NEAR(FlatAxisOfMeridian(0.5, -0.866), 120, 0.01);
}
