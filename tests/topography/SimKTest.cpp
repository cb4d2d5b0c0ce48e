#include "TopographyTestSupport.h"
#include "import/formats/InstrumentSimK.h"

#include <cmath>
#include <fstream>

using SimK = TopographyTest;

TEST_F(SimK, MedmontTakesTheInstrumentsEccentricities)
{
    InstrumentSimK = {7.8, 7.6, 12, 0.4, 0.5, 0, 0};
    FinaliseSimK("Medmont");
    EXPECT_EQ(FinalSimK.FlatR0, 7.8);
    EXPECT_EQ(FinalSimK.SteepR0, 7.6);
    EXPECT_EQ(FinalSimK.FlatAxis, 12);
    EXPECT_NEAR(FinalSimK.FlatP, 0.75, 1e-12);
    EXPECT_NEAR(FinalSimK.SteepP, 0.84, 1e-12);
    EXPECT_EQ(FinalSimK.FlatE, 0.5);
    EXPECT_TRUE(FinalSimK.FlatEValid && FinalSimK.SteepEValid);
    // A negative eccentricity gives the p of its magnitude.
    InstrumentSimK.FlatE = -0.5;
    FinaliseSimK("Medmont");
    EXPECT_NEAR(FinalSimK.FlatP, 0.75, 1e-12);
}

TEST_F(SimK, EccentricityRuleByTopographer)
{
    InstrumentSimK = {7.8, 7.6, 12, 0, 0, 1.2, 1.0};
    FinaliseSimK("Oculus");
    EXPECT_EQ(FinalSimK.FlatP, 1.0);
    EXPECT_EQ(FinalSimK.FlatE, 0);
    EXPECT_TRUE(FinalSimK.FlatEValid);
    EXPECT_EQ(FinalSimK.SteepE, 0);
    EXPECT_FALSE(FinalSimK.SteepEValid);

    CurrentExam.R0Flat = 7.7;
    CurrentExam.R0Steep = 7.5;
    CurrentExam.FlatAxis = 90;
    CurrentExam.PFlat = 0.75;
    CurrentExam.PSteep = 0.84;
    FinaliseSimK("Keratron");
    EXPECT_EQ(FinalSimK.FlatR0, 7.8);
    EXPECT_EQ(FinalSimK.FlatP, 0.75);
    EXPECT_NEAR(FinalSimK.SteepE, 0.4, 1e-12);
    FinaliseSimK("Manual");
    EXPECT_EQ(FinalSimK.FlatR0, 7.7);
    EXPECT_EQ(FinalSimK.FlatAxis, 90);
    EXPECT_TRUE(ui.messages.empty());

    FinaliseSimK("medmont");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Unknown Topographer in FinaliseSimK");
    EXPECT_EQ(FinalSimK.FlatR0, 7.8);
    EXPECT_EQ(FinalSimK.FlatP, 0.75);
}

namespace {

ExamRecord StoredExam(const std::string& topographer, const std::string& fileName, const std::string& spare2 = {})
{
    ExamRecord e;
    e.Topographer = topographer;
    e.FileName = fileName;
    e.Spare2 = spare2;
    return e;
}

} // namespace

TEST_F(SimK, OculusTextFieldsAreTakenUpToTheFirstMissingOne)
{
    struct Case
    {
        const char* spare2;
        double flatR0, steepR0, p, axis;
    };
    const Case cases[] = {
        {"0.80 7.80 7.60 12", 7.8, 7.6, 0.8, 12},
        {"0.80 7.80 7.60", 0, 0, 0, 0},
        // Export line: p x 100 in field 8, radii x 100 in 9 and 10, axis x 10 in 15.
        {"a;b;c;d;e;f;g;h;80;780;760;x;x;x;x;1,25", 7.8, 7.6, 0.8, 12.5},
        {"a;b;c;d;e;f;g;h;80;780;760", 7.8, 7.6, 0.8, 0},
        {"a;b;c;d;e;f;g;h;80;780", 7.8, 0, 0, 0},
        {"a;b;c;d;e;f;g;h;80", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        InstrumentSimK = {1, 1, 1, 1, 1, 1, 1};
        ReadInstrumentSimK(StoredExam("Oculus", "X", c.spare2));
        EXPECT_DOUBLE_EQ(InstrumentSimK.FlatR0, c.flatR0) << c.spare2;
        EXPECT_DOUBLE_EQ(InstrumentSimK.SteepR0, c.steepR0) << c.spare2;
        EXPECT_DOUBLE_EQ(InstrumentSimK.FlatP, c.p) << c.spare2;
        EXPECT_DOUBLE_EQ(InstrumentSimK.SteepP, c.p) << c.spare2;
        EXPECT_DOUBLE_EQ(InstrumentSimK.FlatAxis, c.axis) << c.spare2;
        EXPECT_EQ(InstrumentSimK.FlatE, 0) << c.spare2;
    }
}

TEST_F(SimK, MedmontExportWithoutFlatAngleKeepsItsRadiiInMillimetres)
{
    ExamFilesDir = folder.string();
    {
        std::ofstream out(FilePath("k.mxf"), std::ios::binary);
        out << "<?xml version=\"1.0\"?>\r\n<Export><E300PatientTest><Data>"
               "<SteepK>45</SteepK><FlatK>43.2692307692</FlatK>"
               "</Data></E300PatientTest></Export>\r\n";
    }
    ReadInstrumentSimK(StoredExam("Medmont", "k.mxf"));
    // 337.5 / 45 = 7.5 mm and 337.5 / 43.2692307692 = 7.8 mm; the reading stops at the
    // missing angle, so the axis and eccentricities stay 0.
    EXPECT_NEAR(InstrumentSimK.SteepR0, 7.5, 1e-12);
    EXPECT_NEAR(InstrumentSimK.FlatR0, 7.8, 1e-9);
    EXPECT_EQ(InstrumentSimK.FlatAxis, 0);
    EXPECT_EQ(InstrumentSimK.FlatE, 0);
    EXPECT_EQ(InstrumentSimK.SteepE, 0);

    // Without FlatK as well: the steep radius alone, in mm.
    {
        std::ofstream out(FilePath("s.mxf"), std::ios::binary);
        out << "<Export><E300PatientTest><Data><SteepK>45</SteepK></Data></E300PatientTest></Export>";
    }
    ReadInstrumentSimK(StoredExam("Medmont", "s.mxf"));
    EXPECT_NEAR(InstrumentSimK.SteepR0, 7.5, 1e-12);
    EXPECT_EQ(InstrumentSimK.FlatR0, 0);
}
