/*
 * Tests the soft-lens rules. SuggestSoftLens builds a whole lens from flat K, ocular Rx, a design
 * list position and a reading add. SetSoftLensFromFields writes the form fields into a lens for a
 * design code, and StoredSoftLensPosition maps a saved lens back to a list position. OcularRxOfEye
 * converts one eye's spectacle Rx. The exam and sim K label texts are checked last. Cornea, Ocular
 * and Now build fixed inputs so every expected value can be worked by hand.
 */
#include "common/PatientRecord.h"
#include "fitting/FittingTexts.h"
#include "fitting/SoftLensRules.h"

#include <gtest/gtest.h>

namespace {

CorneaRecord Cornea(double flatR0)
{
    CorneaRecord c;
    c.R0Flat = flatR0;
    c.R0Steep = flatR0 - 0.2;
    c.IsSet = true;
    return c;
}

SpecRx Ocular(double s, double c, double a)
{
    SpecRx rx;
    rx.IsSet = true;
    rx.Sph = s;
    rx.Cyl = c;
    rx.Axis = a;
    return rx;
}

Date Now()
{
    Date d;
    Date::Make(2024, 3, 5, 14, 7, 9, d);
    return d;
}

} // namespace

TEST(SoftLensRules, BaseCurveIsFlatKToATenthPlusEightTenths)
{
    // Flat radius is rounded to a tenth and 0.8 is added: 7.84 gives 7.8 + 0.8 = 8.60, 7.85 gives
    // 8.70, and 8.06 gives 8.90.
    const struct { double r0, bc; } cases[] = {{7.84, 8.60}, {7.85, 8.70}, {7.80, 8.60}, {8.06, 8.90}};
    for (const auto& c : cases) {
        LensRecord lens;
        ASSERT_TRUE(SuggestSoftLens(lens, Cornea(c.r0), Ocular(-2, 0, 180), 1, 0, Now()));
        EXPECT_NEAR(lens.back_surface.r(1), c.bc, 1e-4) << c.r0;
        EXPECT_EQ(lens.back_surface.n, 1);
    }
}

TEST(SoftLensRules, SuggestPerDesignUsesEquivalentSphereOrSphereAndCylinder)
{
    // ocular -2.10 / -0.50: equivalent sphere -2.35 rounds to -2.25; the sphere alone to -2.00
    const struct { int position; int code; double power, td; bool toric, multifocal; bool cd; } cases[] = {
        {1, 212, -2.25, 14.5, false, false, false},
        {2, 213, -2.00, 14.5, true, false, false},
        {3, 231, -2.25, 14.2, false, true, true},
        {4, 230, -2.00, 14.5, true, true, true},
    };
    for (const auto& c : cases) {
        LensRecord lens;
        // Sentinel values show which fields a design leaves alone. Cylinder and add stay -9 where
        // unused, and the tint is kept.
        lens.cyl_power = -9;
        lens.read_add1 = -9;
        lens.tint = "Blue";
        ASSERT_TRUE(SuggestSoftLens(lens, Cornea(7.80), Ocular(-2.10, -0.50, 20), c.position, 1.75, Now()));
        EXPECT_EQ(lens.design_id, c.code);
        EXPECT_NEAR(lens.bvp, c.power, 1e-4) << c.code;
        EXPECT_DOUBLE_EQ(lens.back_surface.d(1), c.td);
        EXPECT_NEAR(lens.cyl_power, c.toric ? -0.25 : -9, 1e-4) << c.code;
        EXPECT_DOUBLE_EQ(lens.cyl_axis, c.toric ? 20 : 0);
        EXPECT_DOUBLE_EQ(lens.read_add1, c.multifocal ? 1.75 : -9);
        EXPECT_EQ(lens.cd, c.cd);
        EXPECT_EQ(lens.pair_no, c.position);
        EXPECT_EQ(lens.comments.Trimmed(), SoftDesignAt(c.position).Name);
        EXPECT_EQ(lens.supplier.Trimmed(), "Corvia");
        EXPECT_EQ(lens.cl_type.Trimmed(), "Soft");
        EXPECT_EQ(lens.engrave.Trimmed(), "None");
        // blend_descript holds the suggestion time as day, month, two-digit year and time of day.
        EXPECT_EQ(lens.blend_descript.Trimmed(), "05 Mar 24 14:07:09");
        EXPECT_EQ(lens.tint.Trimmed(), "Blue");
        EXPECT_TRUE(lens.is_lens_ok);
        EXPECT_TRUE(lens.back_surface.bs_ok);
        EXPECT_FALSE(lens.is_rigid_lens);
        EXPECT_DOUBLE_EQ(lens.edge_rad, 0.06);
    }
}

TEST(SoftLensRules, ACylinderRoundedPastZeroIsNoCylinder)
{
    // A -0.19 cylinder rounds past zero on a toric design, just as zero does.
    for (double c : {-0.19, 0.0}) {
        LensRecord lens;
        ASSERT_TRUE(SuggestSoftLens(lens, Cornea(7.80), Ocular(-2.00, c, 90), 2, 0, Now()));
        EXPECT_DOUBLE_EQ(lens.cyl_power, 0.0) << c;
    }
    LensRecord lens;
    SoftLensFields f;
    f.BaseCurve = 8.6;
    f.TotalDiameter = 14.5;
    // Even a cylinder just over a quarter entered through the fields is stored as zero here.
    f.Cylinder = 0.25001;
    ASSERT_TRUE(SetSoftLensFromFields(lens, 213, f, Now()));
    EXPECT_DOUBLE_EQ(lens.cyl_power, 0.0);
}

TEST(SoftLensRules, SaveWritesTheFieldsAndAnEmptyDesignTextStoresTheDesignName)
{
    LensRecord lens;
    lens.cyl_power = -1.5;
    lens.pair_no = 2;
    // The design text is empty, so the saved design takes the name of design code 231.
    SoftLensFields f{"", 8.7, 14.2, -3.25, -0.75, 90, 2.0};
    ASSERT_TRUE(SetSoftLensFromFields(lens, 231, f, Now()));
    EXPECT_EQ(lens.design.Trimmed(), "Clarivue +");
    EXPECT_EQ(lens.comments.Trimmed(), "Clarivue +");
    EXPECT_EQ(lens.supplier.Trimmed(), "Lab");
    EXPECT_DOUBLE_EQ(lens.back_surface.r(1), 8.7);
    EXPECT_DOUBLE_EQ(lens.back_surface.d(1), 14.2);
    EXPECT_DOUBLE_EQ(lens.bvp, -3.25);
    EXPECT_DOUBLE_EQ(lens.read_add1, 2.0);
    EXPECT_DOUBLE_EQ(lens.cyl_power, -1.5); // not a toric: left alone
    EXPECT_EQ(lens.pair_no, 2);             // Save keeps the list position
    f.Design = "My own text";
    ASSERT_TRUE(SetSoftLensFromFields(lens, 230, f, Now()));
    EXPECT_EQ(lens.design.Trimmed(), "My own text");
    EXPECT_DOUBLE_EQ(lens.cyl_power, -0.75);
    EXPECT_DOUBLE_EQ(lens.cyl_axis, 90);
    // An unknown design code is refused.
    EXPECT_FALSE(SetSoftLensFromFields(lens, 400, f, Now()));
}

TEST(SoftLensRules, StoredLensShowsItsPairNumberOrElseItsDesignCode)
{
    // pair_no 2, 3 and 7 with known codes give 2, 3 and 4, and -1 falls back to the code's
    // position 1. pair 0, or an unknown code, gives 0.
    const struct { int pair; int code; int position; } cases[] = {
        {2, 213, 2}, {3, 213, 3}, {7, 230, 4}, {-1, 212, 1}, {9, 400, 0}, {0, 212, 0},
    };
    for (const auto& c : cases) {
        LensRecord lens;
        lens.pair_no = c.pair;
        lens.design_id = c.code;
        EXPECT_EQ(StoredSoftLensPosition(lens), c.position) << c.pair << " " << c.code;
    }
    EXPECT_EQ(SoftDesignAt(99).Code, 0);
    EXPECT_EQ(SoftDesignAt(3).Code, 231);
    EXPECT_EQ(SoftDesignAt(4).Code, 230);
}

TEST(SoftLensRules, OcularRxComesFromThePatientsEye)
{
    PatientRecord p;
    p.rt_sph_pwr = -4;
    p.rt_cyl_pwr = -2;
    p.rt_axis = 180;
    p.rt_bvd = 12;
    p.lt_sph_pwr = 2;
    p.lt_cyl_pwr = 1;
    p.lt_axis = 30;
    p.lt_bvd = 0;
    const SpecRx right = OcularRxOfEye(p, false);
    EXPECT_NEAR(right.Sph, -3.8168, 1e-3); // -4 / (1 + 0.048)
    EXPECT_NEAR(right.Cyl, -1.7802, 1e-3); // -6 / 1.072 less the sphere
    // At zero vertex distance the left +2 / +1 x 30 is only transposed, to +3 / -1 x 120.
    const SpecRx left = OcularRxOfEye(p, true);
    EXPECT_NEAR(left.Sph, 3, 1e-9);
    EXPECT_NEAR(left.Cyl, -1, 1e-9);
    EXPECT_NEAR(left.Axis, 120, 1e-9);
}

TEST(FittingTexts, ExamAndSimKLabels)
{
    ExamRecord exam;
    exam.IsLeftEye = true;
    Date::Make(2024, 3, 5, 9, 0, 0, exam.date);
    exam.Topographer = "Medmont";
    EXPECT_EQ(ExamLabelText(exam), "Left Eye, Exam date: 05-Mar-24");
    exam.IsLeftEye = false;
    EXPECT_EQ(ExamLabelText(exam), "Right Eye, Exam date: 05-Mar-24");

    FinalSimKRecord k;
    k.FlatR0 = 7.8123;
    k.SteepR0 = 7.6;
    k.FlatAxis = 176;
    k.FlatP = 0.8;
    k.SteepP = 0.75;
    k.FlatE = 0.447;
    k.FlatEValid = true;
    k.TiltDegrees = 1.25;
    SimKTexts t = MakeSimKTexts(exam, k);
    EXPECT_EQ(t.Style, "Medmont");
    // The steep axis is the flat axis plus 90, wrapped at 180: 176 gives 86, and 90 gives 180.
    EXPECT_EQ(t.Flat, "7.81 @ 176\u00B0");
    EXPECT_EQ(t.Steep, "7.60 @ 86\u00B0");
    EXPECT_EQ(t.FlatP, "0.800 @ 176\u00B0");
    EXPECT_EQ(t.FlatE, "0.447 @ 176\u00B0");
    // SteepE shows dashes because only FlatEValid is set.
    EXPECT_EQ(t.SteepE, "-----");
    // Tilt 1.25 shows as 1.3 with a degree sign; the Manual topographer turns it into a dash.
    EXPECT_EQ(t.Tilt, "1.3\u00B0");
    k.FlatAxis = 90;
    exam.Topographer = "Manual";
    t = MakeSimKTexts(exam, k);
    EXPECT_EQ(t.Steep, "7.60 @ 180\u00B0");
    EXPECT_EQ(t.Tilt, "-");
    // A tiny power rounds to zero and takes the plus sign.
    EXPECT_EQ(PowerText(0.001), " +0.00 ");
}
