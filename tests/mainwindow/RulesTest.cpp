/*
 * Tests the rules behind the patient page and the "Current File" frame with no window. It covers
 * how a patient record maps to page fields and back, the vertex-corrected ocular prescription,
 * when the Update button is on, which tree node kinds allow cut and paste, and how the lens,
 * patient, eye and version lines are formatted. Each test builds plain records, calls one rule
 * function, and checks what comes back, often over a table of cases.
 */
#include "common/WorkingState.h"
#include "mainwindow/CurrentFileRules.h"
#include "mainwindow/PatientPageRules.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PatientPageRules, FirstNameBoxHoldsFirstBlankMiddleAndStoresWholeTextWithoutMiddleName)
{
    struct Case
    {
        const char* first;
        const char* middle;
        const char* shown;
    };
    // The shown text is the trimmed first name, a blank, then the middle name: " Anna " with
    // "Maria" gives "Anna Maria", and two empty names still give a lone blank. Storing puts that
    // whole text into FirstName and empties MiddleName.
    const Case cases[] = {{"Anna", "", "Anna "}, {" Anna ", "Maria", "Anna Maria"}, {"", "", " "}};
    for (const Case& c : cases) {
        PatientRecord p;
        p.FirstName = c.first;
        p.MiddleName = c.middle;
        const PatientPageFields f = PageFieldsFromPatient(p);
        EXPECT_EQ(f.FirstName, c.shown);
        StorePageFields(f, p);
        EXPECT_EQ(p.FirstName, c.shown);
        EXPECT_EQ(p.MiddleName, "");
    }
}

TEST(PatientPageRules, StoringTheFieldsChangesOnlyThePageMembers)
{
    // Members that have no place on the page are set first, so the test can show that
    // StorePageFields leaves them as they were.
    PatientRecord p;
    p.id = 7;
    p.strPatientID = "P7";
    p.PhotoPath = "MANUAL";
    p.rt_flat_k = 7.8;
    PatientPageFields f;
    f.FirstName = "Jo";
    f.LastName = "Smith";
    // The order is sphere, cylinder, axis, vertex distance, reading add, HVID. The vertex distance
    // is the 12 that the prescription test also uses.
    f.Right = {-2.5, -0.75, 90, 12, 1.25, 11.6};
    f.Left = {-3, 0, 180, 12, 1.5, 11.7};
    f.Notes = "dry eyes";
    StorePageFields(f, p);
    EXPECT_EQ(p.id, 7);
    EXPECT_EQ(p.strPatientID, "P7");
    EXPECT_EQ(p.PhotoPath, "MANUAL");
    EXPECT_DOUBLE_EQ(p.rt_flat_k, 7.8);
    EXPECT_DOUBLE_EQ(p.rt_sph_pwr, -2.5);
    EXPECT_DOUBLE_EQ(p.rt_cyl_pwr, -0.75);
    EXPECT_DOUBLE_EQ(p.rt_axis, 90);
    EXPECT_DOUBLE_EQ(p.rt_reading_add, 1.25);
    EXPECT_DOUBLE_EQ(p.rt_hvid, 11.6);
    EXPECT_DOUBLE_EQ(p.lt_sph_pwr, -3);
    EXPECT_DOUBLE_EQ(p.lt_hvid, 11.7);
    EXPECT_EQ(p.LastName, "Smith");
    EXPECT_EQ(p.Notes, "dry eyes");
}

TEST(PatientPageRules, OcularRxIsVertexCorrectedInMinusCylinderForm)
{
    // -5.00 / +1.00 x 90 at 12 mm: meridians -5 and -4 become 1000/(1000/F - 12):
    // -4.7170 and -3.8168; minus-cylinder form: sphere -3.8168, cylinder -0.9002, axis 180.
    EyeRxFields eye{-5, 1, 90, 12, 0, 11.8};
    const OcularEyeRx rx = OcularRxOfFields(eye);
    // Both meridians go through the same formula as in the comment above, so the expected values
    // carry no rounding of their own.
    const double f1 = 1000.0 / (1000.0 / -5.0 - 12.0);
    const double f2 = 1000.0 / (1000.0 / -4.0 - 12.0);
    // In minus-cylinder form the sphere is the less minus meridian, f2. The cylinder is f1 minus
    // f2, which is negative.
    EXPECT_NEAR(rx.Sph, f2, 1e-9);
    EXPECT_NEAR(rx.Cyl, -(f2 - f1), 1e-9);
    EXPECT_NEAR(rx.Axis, 180, 1e-9);
}

TEST(PatientPageRules, UpdateIsEnabledByAChangeOnlyWhileNotFilling)
{
    // A fresh rule is off. A change made while filling must not turn it on, because filling the
    // page from a record is not an edit. Disable turns it off again after a real change.
    UpdateButtonRule rule;
    EXPECT_FALSE(rule.Enabled());
    rule.SetFilling(true);
    rule.FieldChanged();
    EXPECT_FALSE(rule.Enabled());
    rule.SetFilling(false);
    rule.FieldChanged();
    EXPECT_TRUE(rule.Enabled());
    rule.Disable();
    EXPECT_FALSE(rule.Enabled());
}

TEST(CurrentFileRules, CutPasteAndEditPatientStatesByNodeKind)
{
    struct Case
    {
        const char* kind;
        bool pasteEnabled;
        bool cut;
        bool paste;
    };
    // Cut is on for PATIENT and EXAM nodes. Paste is on only for PATIENT, and only while
    // pasteEnabled is set. LENS, an empty kind and TOPLEVEL allow neither.
    const Case cases[] = {
        {"PATIENT", true, true, true}, {"PATIENT", false, true, false}, {"EXAM", true, true, false},
        {"LENS", true, false, false},  {"", true, false, false},         {"TOPLEVEL", true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutEnabledForKind(c.kind), c.cut) << c.kind;
        EXPECT_EQ(PasteEnabledForKind(c.kind, c.pasteEnabled), c.paste) << c.kind;
    }
    PatientRecord p;
    // The rule trims PhotoPath and then matches "MANUAL" case by case, so "manual" and an empty
    // path keep editing off.
    p.PhotoPath = " MANUAL ";
    EXPECT_TRUE(EditPatientEnabledFor(p));
    p.PhotoPath = "manual";
    EXPECT_FALSE(EditPatientEnabledFor(p));
    p.PhotoPath = "";
    EXPECT_FALSE(EditPatientEnabledFor(p));
}

TEST(CurrentFileRules, LensNumbersFollowTheDesignCodeTable)
{
    LensRecord lens;
    // Zone count 4, a flat and a steep first radius, and diameters at zones 2 and 4. Each design
    // code below reads a different mix of these.
    BackSurface& bs = lens.back_surface;
    bs.n = 4;
    bs.r(1) = 7.8;
    bs.r_steep(1) = 7.45;
    bs.d(2) = 8.4;
    bs.d(4) = 9.6;
    lens.bvp = -3.25;

    struct Case
    {
        int code;
        const char* bozr;
        const char* td;
    };
    // Codes 202 and 207 take the diameter from zone 2 (8.40). Codes 203, 205 and 206 take it from
    // zone 4, which is also the zone count (9.60). Code 207 joins the flat and steep radii with a
    // multiplication sign.
    const Case cases[] = {
        {202, "7.80 ", "8.40 "},
        {203, "7.80 ", "9.60 "},
        {205, "7.80 ", "9.60 "},
        {206, "7.80 ", "9.60 "},
        {207, "7.80  \u00d7 7.45 ", "8.40 "},
    };
    for (const Case& c : cases) {
        lens.design_id = c.code;
        CurrentFileLines lines;
        ASSERT_TRUE(CurrentFileLensNumbers(lens, lines)) << c.code;
        EXPECT_EQ(lines.BOZR, c.bozr) << c.code;
        EXPECT_EQ(lines.TD, c.td) << c.code;
        EXPECT_EQ(lines.BVP, " -3.25 ") << c.code;
    }
    lens.design_id = 202;
    // A zero power prints as a bare " 0 ". A positive power gets a plus sign and two decimals.
    for (double bvp : {0.0, 1.5}) {
        lens.bvp = bvp;
        CurrentFileLines lines;
        ASSERT_TRUE(CurrentFileLensNumbers(lens, lines));
        EXPECT_EQ(lines.BVP, bvp == 0 ? " 0 " : " +1.50 ");
    }
}

TEST(CurrentFileRules, OtherDesignCodesLeaveTheLinesAndBadZoneCountsShowNoDiameter)
{
    LensRecord lens;
    lens.back_surface.r(1) = 7.8;
    // The last three lines hold old text, so the test can show that an unhandled design code
    // returns false and writes nothing.
    CurrentFileLines lines{"", "", "", "", "old r0", "old fT", "old F'v"};
    for (int code : {204, 201, 208, 400, 0}) {
        lens.design_id = code;
        EXPECT_FALSE(CurrentFileLensNumbers(lens, lines)) << code;
    }
    EXPECT_EQ(lines.BOZR, "old r0");
    EXPECT_EQ(lines.TD, "old fT");

    lens.design_id = 203;
    // For code 203, a zone count of 0, 11 or -1 still returns true but leaves the diameter line
    // blank.
    for (int n : {0, 11, -1}) {
        lens.back_surface.n = n;
        ASSERT_TRUE(CurrentFileLensNumbers(lens, lines));
        EXPECT_EQ(lines.TD, "") << n;
    }
}

TEST(CurrentFileRules, PatientEyeLensAndVersionLines)
{
    PatientRecord p;
    p.FirstName = " Anna ";
    p.LastName = "Berg ";
    p.keratometer = " 140411 ";
    // First and last names are trimmed and joined by one blank. The version line is "Ver R"
    // followed by the trimmed keratometer field.
    EXPECT_EQ(CurrentFilePatientLine(p), "Anna Berg");
    EXPECT_EQ(VersionLine(p), "Ver R140411");
    EXPECT_EQ(CurrentFileEyeLine(true), "Left eye");
    EXPECT_EQ(CurrentFileEyeLine(false), "Right eye");
    LensRecord lens;
    lens.design = "Nimbra";
    // The lens line is the design name, " / ", then the fit date as day, short month and two-digit
    // year.
    ASSERT_TRUE(Date::Make(2011, 2, 3, 9, 0, 0, lens.date_fitted));
    EXPECT_EQ(CurrentFileLensLine(lens), "Nimbra / 03-Feb-11");
}

