/*
 * Tests the Nimbra lens design through its free functions: loading the blend-radius table from a
 * text file, fitting a lens from a cornea or from given values, building the front surface, and
 * reading back sag at a chord. The loaded table is global state. The fixture reloads a good
 * 46-number table before every test, and a failed load leaves the table unloaded. Every user
 * message lands in the fixture's FakeUi, whose list the tests inspect. All written files go into
 * one temporary folder per run.
 */
#include "engine/NimbraDesign.h"
#include "engine/SagDispatch.h"
#include "tests/support/FakeUi.h"
#include "tests/support/UniqueTempFolder.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// This run's own temporary folder.
const fs::path& Folder()
{
    // The static local makes the folder on the first call, and every later call in the run reuses
    // it.
    static const fs::path folder = MakeUniqueTempFolder("corvia_engine_nimbra");
    return folder;
}

// Writes text to a file in this run's temporary folder and returns its path.
std::string WriteFile(const std::string& name, const std::string& text)
{
    fs::path p = Folder() / name;
    // Binary mode writes the CR LF breaks as given, so the loader sees both separators.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

// Entry k = 1.0 + 0.1 k, mixing commas and CR LF line breaks; `count` numbers.
std::string TableText(int count)
{
    // Each entry is built from the digits of 10 + k. For k = 22, "32" becomes "3.2". This only
    // holds while 10 + k has two digits, so k must stay below 90.
    std::string text;
    for (int k = 0; k < count; ++k) {
        const std::string tenths = std::to_string(10 + k);
        text += tenths.substr(0, tenths.size() - 1) + "." + tenths.back();
        // A CR LF follows every fifth number and a comma follows the rest, so the text always ends
        // with a separator.
        text += (k % 5 == 4) ? "\r\n" : ",";
    }
    return text;
}

// This is the value TableText writes at index k, used as the expected table entry.
double Entry(int k)
{
    return 1.0 + 0.1 * k;
}

// The lens has only its refractive index set, which is all the fitting tests need.
LensRecord RigidBlank(double index = 1.45)
{
    LensRecord lens;
    lens.rigid_material.ref_index = index;
    return lens;
}

class Nimbra : public ::testing::Test
{
protected:
    // The file holds 46 numbers, one more than the loader reads. A failed assertion here stops the
    // test before its body runs.
    void SetUp() override { ASSERT_TRUE(LoadBlendRadii(WriteFile("blend_ok.dat", TableText(46)))); }
    FakeUi ui;
};

} // namespace

TEST_F(Nimbra, LoadBlendRadiiReadsFortyFiveNumbers)
{
    EXPECT_TRUE(BlendRadiiLoaded());
    EXPECT_DOUBLE_EQ(BlendRadiusTable[0], 1.0);
    EXPECT_DOUBLE_EQ(BlendRadiusTable[22], 3.2);
    // Indices 0 to 44 hold the 45 numbers that are read.
    EXPECT_DOUBLE_EQ(BlendRadiusTable[44], 5.4);  // the 46th number is ignored
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Nimbra, ShippedSampleFileLoads)
{
    EXPECT_TRUE(LoadBlendRadii(std::string(CORVIA_SOURCE_DIR) + "/data/BLENDRADII.DAT"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Nimbra, MissingShortOrBadFileIsReportedAndFitsFail)
{
    struct Case { std::string path; std::string says; };
    const Case cases[] = {
        {(Folder() / "no_such_blendradii.dat").string(), "missing"},
        {WriteFile("blend_short.dat", TableText(44)), "44 of the 45"},
        {WriteFile("blend_bad.dat", "2.5,abc,3.0\r\n"), "\"abc\" is not a positive number"},
    };
    // Each bad load clears the table that SetUp loaded. Both fits then fail, the first fit repeats
    // the load message word for word, and the lens stays not ok.
    for (const Case& c : cases) {
        ui.messages.clear();
        EXPECT_FALSE(LoadBlendRadii(c.path)) << c.path;
        EXPECT_FALSE(BlendRadiiLoaded());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Load Blend Radii (LoadBlendRadii)");
        EXPECT_NE(ui.messages[0].text.find(c.path), std::string::npos);
        EXPECT_NE(ui.messages[0].text.find(c.says), std::string::npos) << ui.messages[0].text;
        const std::string said = ui.messages[0].text;

        LensRecord lens = RigidBlank();
        EXPECT_FALSE(FitNimbra(lens, SymmetricCornea(7.8, 0.8), -3.0));
        EXPECT_FALSE(SetSpecificNimbra(lens, 7.65, 9.4, -2.37));
        ASSERT_EQ(ui.messages.size(), 3u);
        EXPECT_EQ(ui.messages[1].text, said);
        EXPECT_FALSE(lens.is_lens_ok);
    }
}

TEST_F(Nimbra, FitNimbraFromTheCornea)
{
    LensRecord lens = RigidBlank();
    ASSERT_TRUE(FitNimbra(lens, SymmetricCornea(7.80, 0.8), -3.00));
    const BackSurface& bs = lens.back_surface;
    // The test numbers fit row = (r(1) − 6.60) / 0.05 with r(1) 0.10 flatter than the cornea. Here
    // 7.70 gives row 22, and the blend radius is Entry(22) = 3.2.
    EXPECT_NEAR(bs.r(1), 7.70, 1e-4);
    EXPECT_DOUBLE_EQ(bs.coeff(4), Entry(22));
    EXPECT_DOUBLE_EQ(bs.r(2), 11.25);
    EXPECT_DOUBLE_EQ(bs.d(1), 9.0);
    EXPECT_DOUBLE_EQ(bs.d(2), 9.6);
    EXPECT_DOUBLE_EQ(bs.coeff(1), 14);
    EXPECT_DOUBLE_EQ(bs.coeff(2), 30);
    EXPECT_DOUBLE_EQ(bs.coeff(3), 0.6);
    EXPECT_NEAR(lens.bvp, -3.49999, 1e-12);
    EXPECT_DOUBLE_EQ(lens.tc, 0.18);
    EXPECT_DOUBLE_EQ(lens.front_surface.da(1), 8.0);
    EXPECT_TRUE(lens.engrave == "Dot Rt");
    EXPECT_EQ(lens.design_id, 402);
    EXPECT_TRUE(lens.design == "Nimbra");
    EXPECT_TRUE(lens.range_name == "Nimbra");
    EXPECT_TRUE(lens.comments == "Nimbra");
    EXPECT_TRUE(lens.supplier == "Lab");
    EXPECT_TRUE(lens.is_lens_ok && lens.general_ok && lens.is_rigid_lens && lens.ptc_ok);
    EXPECT_TRUE(lens.edge_rad_set);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Nimbra, FrontSurfaceLeavesTheEdgeThickness)
{
    LensRecord lens = RigidBlank(1.45);
    ASSERT_TRUE(FitNimbra(lens, SymmetricCornea(7.80, 0.8), -3.00));
    const FrontSurface& f = lens.front_surface;
    const double a = 450;
    // With index 1.45, a = (1.45 − 1) × 1000 = 450. For r(1) 7.70 and bvp −3.49999, 450 / (58.44 −
    // 3.50) ≈ 8.191, plus tc / 3 = 0.06.
    EXPECT_NEAR(f.ra(1), a / (a / lens.back_surface.r(1) + lens.bvp) + lens.tc / 3, 1e-12);
    const double yo = 4.0, ye = 4.8;
    const double frontO = SphereZ(f.ra(1), yo);
    // ta(1) offsets the front so that at semi-chord 4.0 it lies tc in front of the back sag. The
    // outer front sphere then leaves 0.12 of edge thickness at 4.8.
    EXPECT_NEAR(f.ta(1), CurrentNimbraSag.SagAt(yo) + lens.tc - frontO, 1e-12);
    const double frontE = frontO + SphereZ(f.ra(2), ye) - SphereZ(f.ra(2), yo);
    EXPECT_NEAR(CurrentNimbraSag.SagAt(ye) + lens.tc - frontE, 0.12, 1e-9);
    EXPECT_TRUE(f.fs_ok);
}

TEST_F(Nimbra, SetSpecificNimbraKeepsItsValuesUnrounded)
{
    LensRecord lens = RigidBlank();
    ASSERT_TRUE(SetSpecificNimbra(lens, 7.65, 9.4, -2.37));
    const BackSurface& bs = lens.back_surface;
    EXPECT_DOUBLE_EQ(bs.r(1), 7.65);
    // d(1) is 0.6 less than d(2), just as in the fit, where 9.6 gave 9.0. With r(1) 7.65 the row
    // is (7.65 − 6.60) / 0.05 = 21.
    EXPECT_NEAR(bs.d(1), 8.8, 1e-12);
    EXPECT_DOUBLE_EQ(bs.d(2), 9.4);
    EXPECT_DOUBLE_EQ(bs.coeff(4), Entry(21));
    EXPECT_DOUBLE_EQ(lens.bvp, -2.37);
    EXPECT_TRUE(lens.engrave == "None");
    EXPECT_EQ(lens.design_id, 402);
}

TEST_F(Nimbra, BaseRadiusOutsideTheTableFailsSilently)
{
    // These base radii give rows −2 and 46, both outside 0..44. The fit fails and posts no
    // message.
    for (double flat : {6.60, 9.00}) {  // rows -2 and 46
        LensRecord lens = RigidBlank();
        EXPECT_FALSE(FitNimbra(lens, SymmetricCornea(flat, 0.8), -3.0)) << flat;
        EXPECT_FALSE(lens.is_lens_ok);
    }
    LensRecord edge = RigidBlank();
    EXPECT_TRUE(FitNimbra(edge, SymmetricCornea(8.90, 0.8), -3.0));  // r(1) 8.80: row 44
    EXPECT_DOUBLE_EQ(edge.back_surface.coeff(4), Entry(44));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Nimbra, FrontSurfaceFailureIsReported)
{
    // Index 1.0: no refracting power, the front optic radius collapses to tc / 3.
    struct Case { bool specific; const char* text; };
    for (Case c : {Case{false, "Error calculating Nimbra front surface"},
                   Case{true, "Error calculating Nimbra front surface: In SetSpecificNimbra"}}) {
        ui.messages.clear();
        LensRecord lens = RigidBlank(1.0);
        bool ok = c.specific ? SetSpecificNimbra(lens, 7.65, 9.4, -2.37)
                             : FitNimbra(lens, SymmetricCornea(7.8, 0.8), -3.0);
        EXPECT_FALSE(ok);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].title, "CORVIA");
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
        EXPECT_EQ(lens.design_id, 0);
        EXPECT_FALSE(lens.is_lens_ok);
    }
}

TEST_F(Nimbra, NimbraSagAtChordEvaluatesTheLensAskedAbout)
{
    LensRecord a = RigidBlank();
    LensRecord b = RigidBlank();
    ASSERT_TRUE(FitNimbra(a, SymmetricCornea(7.80, 0.8), -3.0));
    // Lens b is fitted last, so a sag drawn from shared state would give b's profile. The checks
    // on a show that each lens is evaluated from its own back surface, with the chord halved to a
    // semi-chord.
    ASSERT_TRUE(FitNimbra(b, SymmetricCornea(7.40, 0.8), -3.0));  // fitted last

    NimbraSmoothSagClass own;
    const BackSurface& s = a.back_surface;
    own.SetParams(s.r(1), 14, 30, 0.6, 9.0, 11.25, s.coeff(4));
    for (double chord : {3.0, 8.0, 9.0, 9.4}) {
        double sag = -1;
        ASSERT_TRUE(BackSagAtChord(a, chord, sag));
        EXPECT_DOUBLE_EQ(sag, own.SagAt(chord / 2)) << chord;
    }
    // Inside x1 the profile is the base sphere of that lens.
    double sagA = 0, sagB = 0;
    ASSERT_TRUE(BackSagAtChord(a, 3.0, sagA));
    ASSERT_TRUE(BackSagAtChord(b, 3.0, sagB));
    EXPECT_NEAR(sagA, SphereZ(a.back_surface.r(1), 1.5), 1e-12);
    EXPECT_NEAR(sagB, SphereZ(b.back_surface.r(1), 1.5), 1e-12);

    // A stored lens never fitted in this run is drawn with its own profile too.
    LensRecord stored;
    // The design id and back surface alone are enough for BackSagAtChord; no fit in this run is
    // needed.
    stored.design_id = 402;
    stored.back_surface = a.back_surface;
    double sagStored = 0;
    ASSERT_TRUE(BackSagAtChord(stored, 9.0, sagStored));
    EXPECT_DOUBLE_EQ(sagStored, own.SagAt(4.5));
}

TEST_F(Nimbra, NimbraSagAtChordFailsForAnEmptyBackSurface)
{
    LensRecord empty;
    empty.design_id = 402;
    double sag = 42;
    EXPECT_FALSE(BackSagAtChord(empty, 5.0, sag));
    // On failure the output argument keeps its previous value.
    EXPECT_EQ(sag, 42);
}
