/*
 * Tests prescription and toric-optics routines: transposing to minus cylinder, vertexing a
 * spectacle Rx to the eye, the steep-meridian back vertex power and induced cylinder of a
 * back-toric rigid lens, the toric power split, the steep-meridian front surface, and filling the
 * global OcularRx from a patient record. Most tests build the same lens with ToricLens, call one
 * routine and compare against closed-form numbers worked out in the test itself. The patient test
 * resets working state before and after, so the shared OcularRx does not leak between tests.
 */
#include "common/WorkingState.h"
#include "engine/LensGeometry.h"
#include "engine/Prescriptions.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Moves power F (dioptres) across v millimetres: the focal length 1000 / F shortens by v and is
// turned back into power. Example: F = -5, v = 12 gives 1000 / (-200 - 12) = -4.71698.
double Vertexed(double F, double v)
{
    return 1000 / (1000 / F - v);
}

// A set back-toric rigid lens: flat 7.80, steep 7.50, index 1.47, two front zones.
LensRecord ToricLens()
{
    // The lens is marked rigid and set because the toric routines refuse a lens lacking either
    // flag.
    LensRecord lens;
    lens.is_rigid_lens = true;
    lens.is_lens_ok = true;
    lens.rigid_material.ref_index = 1.47;
    lens.bvp = -2.0;
    lens.tc = 0.2;
    // Flat base curve 7.8 and steep 7.5 give the toricity; every steep-meridian expectation below
    // works from 1 / 7.5 - 1 / 7.8 = 0.0051282.
    BackSurface& bs = lens.back_surface;
    bs.n = 2;
    bs.r = ListOf({7.8, 8.6});
    bs.r_steep = ListOf({7.5, 8.3});
    bs.p = ListOf({1, 1});
    bs.d = ListOf({8.0, 9.6});
    // Front optic zone 8.2 and total 9.6; ta(2) = 0.13 is the edge thickness that the type 3 split
    // copies into ta_steep(2).
    FrontSurface& fs = lens.front_surface;
    fs.nf = 2;
    fs.pa = ListOf({1, 1});
    fs.da = ListOf({8.2, 9.6});
    fs.ta = ListOf({0, 0.13});
    return lens;
}

} // namespace

// Plus cylinder is transposed: sphere becomes s + c, cylinder changes sign and the axis turns 90
// degrees into the range 1 to 180, so +2.00 +1.50 x30 becomes +3.50 -1.50 x120. Axis 90 goes to
// 180, while 0 and 180 both go to 90. Minus or zero cylinder passes through unchanged, axis
// included.
TEST(TransposeToMinusCyl, Table)
{
    struct Case { double s, c, a, os, oc, oa; };
    const Case cases[] = {
        {+2.00, +1.50, 30, +3.50, -1.50, 120},
        {-2.00, +1.00, 90, -1.00, -1.00, 180},
        {-2.00, +1.00, 0, -1.00, -1.00, 90},
        {-2.00, +1.00, 180, -1.00, -1.00, 90},
        {-2.00, -1.00, 180, -2.00, -1.00, 180},
        {-2.00, 0.00, 0, -2.00, 0.00, 0},
        {-2.00, 0.00, 135, -2.00, 0.00, 135},
    };
    for (const Case& c : cases) {
        double s, cyl, axis;
        ASSERT_TRUE(TransposeToMinusCyl(c.s, c.c, c.a, s, cyl, axis));
        EXPECT_DOUBLE_EQ(s, c.os);
        EXPECT_DOUBLE_EQ(cyl, c.oc);
        EXPECT_DOUBLE_EQ(axis, c.oa);
    }
}

// Each expectation vertexes the two principal meridians separately after transposing. For -5 -2
// x180 at 12 mm the meridians -5 and -7 become -4.71698 and -6.45756, so the cylinder is -1.74058.
// For +2 +1.5 x30 the transposed meridians 3.5 and 2.0 become 3.65344 and 2.04918, a cylinder of
// -1.60426. At 0 mm only transposition remains.
TEST(GetOcularRx, BothCylinderSignsAtVertexDistances0And12)
{
    struct Case { double s, c, a, v, os, oc, oa; };
    const Case cases[] = {
        {-5, -2, 180, 12, Vertexed(-5, 12), Vertexed(-7, 12) - Vertexed(-5, 12), 180},
        {+2, +1.5, 30, 12, Vertexed(3.5, 12), Vertexed(2, 12) - Vertexed(3.5, 12), 120},
        {-5, -2, 180, 0, -5, -2, 180},
        {+2, +1.5, 30, 0, 3.5, -1.5, 120},
    };
    for (const Case& c : cases) {
        double s, cyl, axis;
        ASSERT_TRUE(GetOcularRx(c.s, c.c, c.a, c.v, s, cyl, axis));
        EXPECT_NEAR(s, c.os, 1e-12);
        EXPECT_NEAR(cyl, c.oc, 1e-12);
        EXPECT_DOUBLE_EQ(axis, c.oa);
    }
    double s, cyl, axis;
    ASSERT_TRUE(GetOcularRx(-5, -2, 180, 12, s, cyl, axis));
    EXPECT_NEAR(s, -4.71698, 5e-6);
    EXPECT_NEAR(cyl, -1.74058, 5e-6);
    ASSERT_TRUE(GetOcularRx(2, 1.5, 30, 12, s, cyl, axis));
    EXPECT_NEAR(s, 3.65344, 5e-6);
    EXPECT_NEAR(cyl, -1.60426, 5e-6);
}

// A plano sphere comes back as 0.001 rather than 0, while the caller's own sphere variable stays
// 0.
TEST(GetOcularRx, PlanoSphereIsNotOverwritten)
{
    double sphere = 0;
    double s, cyl, axis;
    ASSERT_TRUE(GetOcularRx(sphere, 0, 90, 12, s, cyl, axis));
    EXPECT_EQ(sphere, 0.0);
    EXPECT_NEAR(s, 0.001, 1e-7);

    // The record form behaves the same way: out.Sph is 0.001 and rx.Sph is still 0.
    SpecRx rx;
    rx.Sph = 0;
    rx.Cyl = -1;
    rx.BVD = 12;
    SpecRx out;
    GetOcularRxRecord(rx, out);
    EXPECT_EQ(rx.Sph, 0.0);
    EXPECT_NEAR(out.Sph, 0.001, 1e-7);
}

// Sphere 125 at 8 mm makes 1000 / 125 - 8 zero, so no vertexed power exists; the call still
// returns true, writes zero sphere and cylinder, and keeps the axis at 30.
TEST(GetOcularRx, FailedVertexingTransposesZeros)
{
    double s = 9, cyl = 9, axis = 9;
    ASSERT_TRUE(GetOcularRx(125, 1, 30, 8, s, cyl, axis)); // 1000 / 125 = 8
    EXPECT_EQ(s, 0);
    EXPECT_EQ(cyl, 0);
    EXPECT_EQ(axis, 30);

    // SpecRx fields run IsSet, Sph, Cyl, Axis, BVD. Unlike the scalar form, the record form also
    // zeroes the axis and BVD and marks the result set.
    SpecRx rx{true, 125, 1, 30, 8};
    SpecRx out{false, 9, 9, 9, 9};
    EXPECT_TRUE(GetOcularRxRecord(rx, out));
    EXPECT_EQ(out.Sph, 0);
    EXPECT_EQ(out.Cyl, 0);
    EXPECT_EQ(out.Axis, 0);
    EXPECT_EQ(out.BVD, 0);
    EXPECT_TRUE(out.IsSet);
}

// The output is marked set with BVD 0, because the Rx now stands at the eye, even though the input
// flag was false.
TEST(GetOcularRxRecord, SetsTheRecordAtTheEyeWhateverTheInputFlag)
{
    SpecRx rx{false, -5, -2, 180, 12};
    SpecRx out;
    ASSERT_TRUE(GetOcularRxRecord(rx, out));
    EXPECT_TRUE(out.IsSet);
    EXPECT_EQ(out.BVD, 0);
    EXPECT_NEAR(out.Sph, Vertexed(-5, 12), 1e-12);
    EXPECT_NEAR(out.Cyl, Vertexed(-7, 12) - Vertexed(-5, 12), 1e-12);
    EXPECT_EQ(out.Axis, 180);
    // in place
    ASSERT_TRUE(GetOcularRxRecord(rx, rx));
    EXPECT_EQ(rx.BVD, 0);
    EXPECT_NEAR(rx.Sph, Vertexed(-5, 12), 1e-12);
}

// The steep power drops by (1.47 - 1) * 1000 = 470 times the curvature difference: -2 - 470 *
// 0.0051282 = -4.41026. The induced cylinder applies the factor 134 to the same difference, giving
// 0.68718, and sets cd.
TEST(ToricOptics, SteepMeridianPowerAndInducedCylinder)
{
    LensRecord lens = ToricLens();
    ASSERT_TRUE(SetSteepMeridianBVP(lens));
    EXPECT_NEAR(lens.bvp_steep, -2 - 470 * (1 / 7.5 - 1 / 7.8), 1e-12);
    EXPECT_NEAR(lens.bvp_steep, -4.41026, 5e-6);
    ASSERT_TRUE(CalcInducedCyl(lens));
    EXPECT_NEAR(lens.add_at, 134 * (1 / 7.5 - 1 / 7.8), 1e-12);
    EXPECT_NEAR(lens.add_at, 0.68718, 5e-6);
    EXPECT_TRUE(lens.cd);

    // With equal meridians the results are exact: bvp_steep equals bvp and add_at is 0.
    LensRecord equal = ToricLens();
    equal.back_surface.r_steep(1) = 7.8;
    ASSERT_TRUE(SetSteepMeridianBVP(equal));
    ASSERT_TRUE(CalcInducedCyl(equal));
    EXPECT_EQ(equal.bvp_steep, equal.bvp);
    EXPECT_EQ(equal.add_at, 0);
}

// The preset bvp_steep of 5 shows that each refusal returns false before writing anything; cd
// stays false.
TEST(ToricOptics, RefusesALensNotSetOrNotRigid)
{
    LensRecord lens = ToricLens();
    lens.is_lens_ok = false;
    lens.bvp_steep = 5;
    EXPECT_FALSE(SetSteepMeridianBVP(lens));
    EXPECT_FALSE(CalcInducedCyl(lens));
    EXPECT_EQ(lens.bvp_steep, 5);
    EXPECT_FALSE(lens.cd);

    LensRecord soft = ToricLens();
    soft.is_rigid_lens = false;
    EXPECT_FALSE(CalcInducedCyl(soft));
    EXPECT_FALSE(soft.cd);

    // A zero steep radius is refused, since 1 / r_steep(1) has no value.
    LensRecord zero = ToricLens();
    zero.back_surface.r_steep(1) = 0;
    zero.bvp_steep = 5;
    EXPECT_FALSE(SetSteepMeridianBVP(zero));
    EXPECT_EQ(zero.bvp_steep, 5);
}

// Type 1 only records the split. Corneal cylinder is 337.5 / 7.8 - 337.5 / 7.5 = 43.26923 - 45 =
// -1.73077, and less the ocular -1.5 leaves -0.23077. Induced cylinder is the negated add_at, and
// the total adds the two. The four values are copied into read_add2 to read_add5. The preset
// ra_steep(1) of 42 shows that the front surface is left alone and the Rx is not changed.
TEST(SetToricPowerSplit, StoresTheSplitAndKeepsTheSteepPowerForOtherTypes)
{
    LensRecord lens = ToricLens();
    lens.front_surface.ra_steep(1) = 42;
    SpecRx rx{true, -2, -1.5, 180, 0};
    ToricPowerSplit t;
    ASSERT_TRUE(SetToricPowerSplit(lens, Cornea(7.8, 7.5), rx, t, 1));
    EXPECT_TRUE(t.IsSet);
    EXPECT_NEAR(t.CornealCyl, -1.73077, 5e-6);
    EXPECT_NEAR(t.OcularCyl, -1.5, 1e-12);
    EXPECT_NEAR(t.CornealLessOcularCyl, -0.23077, 5e-6);
    EXPECT_NEAR(t.InducedCyl, -lens.add_at, 1e-12);
    EXPECT_NEAR(t.TotalCyl, t.InducedCyl + t.CornealLessOcularCyl, 1e-12);
    EXPECT_EQ(lens.toric_type, 1);
    EXPECT_EQ(lens.read_add2, t.OcularCyl);
    EXPECT_EQ(lens.read_add3, t.CornealCyl);
    EXPECT_EQ(lens.read_add4, t.CornealLessOcularCyl);
    EXPECT_EQ(lens.read_add5, t.TotalCyl);
    EXPECT_NEAR(lens.bvp_steep, -2 - 470 * (1 / 7.5 - 1 / 7.8), 1e-12);
    EXPECT_EQ(lens.front_surface.ra_steep(1), 42);
    EXPECT_EQ(rx.Sph, -2);
}

// Type 2 adds the induced cylinder back onto the steep power. Type 3 also subtracts the corneal
// cylinder and adds the ocular one: -4.41026 + 0.68718 + 1.73077 - 1.5 = -3.49231. Type 3 also
// builds the steep front surface.
TEST(SetToricPowerSplit, TypesTwoAndThreeAdjustTheSteepMeridian)
{
    const double b = 470 * (1 / 7.5 - 1 / 7.8);
    const double induced = 134 * (1 / 7.5 - 1 / 7.8);
    const double cornealCyl = 337.5 / 7.8 - 337.5 / 7.5;
    SpecRx rx{true, -2, -1.5, 180, 0};
    ToricPowerSplit t;

    LensRecord type3 = ToricLens();
    ASSERT_TRUE(SetToricPowerSplit(type3, Cornea(7.8, 7.5), rx, t, 3));
    EXPECT_NEAR(type3.bvp_steep, -2 - b + induced - cornealCyl + -1.5, 1e-12);
    EXPECT_EQ(type3.front_surface.ta_steep(2), 0.13);
    EXPECT_NE(type3.front_surface.ra_steep(1), 0);
    EXPECT_TRUE(type3.front_surface.fs_ok);

    LensRecord type2 = ToricLens();
    ASSERT_TRUE(SetToricPowerSplit(type2, Cornea(7.8, 7.5), rx, t, 2));
    EXPECT_NEAR(type2.bvp_steep, -2 - b + induced, 1e-12);
}

// Each missing precondition in turn (lens not set, cornea not set, Rx not set) returns false,
// leaves t unset and leaves toric_type and bvp_steep at 0.
TEST(SetToricPowerSplit, RefusesWhatIsNotSet)
{
    SpecRx rx{true, -2, -1.5, 180, 0};
    ToricPowerSplit t;
    LensRecord lens = ToricLens();
    lens.is_lens_ok = false;
    EXPECT_FALSE(SetToricPowerSplit(lens, Cornea(7.8, 7.5), rx, t, 3));
    lens = ToricLens();
    CorneaRecord notSet = Cornea(7.8, 7.5);
    notSet.IsSet = false;
    EXPECT_FALSE(SetToricPowerSplit(lens, notSet, rx, t, 3));
    rx.IsSet = false;
    EXPECT_FALSE(SetToricPowerSplit(lens, Cornea(7.8, 7.5), rx, t, 3));
    EXPECT_FALSE(t.IsSet);
    EXPECT_EQ(lens.toric_type, 0);
    EXPECT_EQ(lens.bvp_steep, 0);

    rx.IsSet = true;
    // A zero flat corneal radius is refused before anything is stored.
    EXPECT_FALSE(SetToricPowerSplit(lens, Cornea(0, 7.5), rx, t, 3)); // 337.5 / 0
    EXPECT_FALSE(t.IsSet);
}

// The steep optic radius is 470 / (470 / 7.5 - 4.5) + 0.2 / 3 = 8.0802 + 0.0667. The second radius
// is then solved so that, at half diameter 4.8, the back sag plus the 0.2 centre thickness minus
// the front sag equals ta_steep(2) = 0.13. The back junction is at 4.0 and the front junction at
// 4.1. ca(2) is cleared to 0.
TEST(CalcSteepFrontSurface, EdgeThicknessClosesAlongTheSteepMeridian)
{
    LensRecord lens = ToricLens();
    lens.bvp_steep = -4.5;
    lens.front_surface.ta_steep(2) = 0.13;
    lens.front_surface.ca(2) = 7;
    CalcSteepFrontSurface(lens);
    const FrontSurface& fs = lens.front_surface;
    EXPECT_NEAR(fs.ra_steep(1), 470 / (470 / 7.5 - 4.5) + 0.2 / 3, 1e-12);
    EXPECT_EQ(fs.ca(2), 0);
    const double back = [](double s) {
        return SphereZ(7.5, std::min(s, 4.0)) + (s > 4.0 ? SphereZ(8.3, s) - SphereZ(8.3, 4.0) : 0.0);
    }(4.8);
    const double frontOptic = SphereZ(fs.ra_steep(1), 4.1);
    const double frontEdge = frontOptic + SphereZ(fs.ra_steep(2), 4.8) - SphereZ(fs.ra_steep(2), 4.1);
    EXPECT_NEAR(back + 0.2 - frontEdge, 0.13, 1e-9);
    EXPECT_TRUE(fs.fs_ok);
}

// With identical meridians, the steep routine must reproduce CalcFrontSurface's radii and junction
// thickness.
TEST(CalcSteepFrontSurface, MatchesTheFlatFrontForEqualMeridians)
{
    LensRecord lens = ToricLens();
    lens.back_surface.r_steep = lens.back_surface.r;
    lens.bvp_steep = lens.bvp;
    lens.front_surface.ta_steep(2) = lens.front_surface.ta(2);
    CalcFrontSurface(lens);
    CalcSteepFrontSurface(lens);
    EXPECT_NEAR(lens.front_surface.ra_steep(1), lens.front_surface.ra(1), 1e-12);
    EXPECT_NEAR(lens.front_surface.ra_steep(2), lens.front_surface.ra(2), 1e-9);
    EXPECT_NEAR(lens.front_surface.ta_steep(1), lens.front_surface.ta(1), 1e-12);
}

// A one-zone front sets only ra_steep(1), clears ra_steep(2) and keeps ta_steep(1). The call marks
// the lens and front surface ok even though the lens came in not ok.
TEST(CalcSteepFrontSurface, OneZoneFrontSetsOnlyTheOpticRadius)
{
    LensRecord lens = ToricLens();
    lens.is_lens_ok = false;
    lens.front_surface.nf = 1;
    lens.front_surface.ta_steep(1) = 0.5;
    lens.front_surface.ra_steep(2) = 9;
    CalcSteepFrontSurface(lens);
    EXPECT_NE(lens.front_surface.ra_steep(1), 0);
    EXPECT_EQ(lens.front_surface.ra_steep(2), 0);
    EXPECT_EQ(lens.front_surface.ta_steep(1), 0.5);
    EXPECT_TRUE(lens.is_lens_ok);
    EXPECT_TRUE(lens.front_surface.fs_ok);
}

// The reading add set before the call survives. The left eye +1 +1 x30 arrives transposed as +2 -1
// x120, and the right eye keeps -2. The final reset keeps the filled global from reaching later
// tests.
TEST(Prescriptions, OcularRxOfThePatientFillsBothEyesAndKeepsReadingAdds)
{
    ResetWorkingState();
    OcularRx.Right.ReadingAdd = 2;
    PatientRecord p;
    p.rt_sph_pwr = -2;
    p.rt_cyl_pwr = 0;
    p.rt_axis = 180;
    p.lt_sph_pwr = 1;
    p.lt_cyl_pwr = 1;
    p.lt_axis = 30;
    SetOcularRxFromPatient(p);
    EXPECT_NEAR(OcularRx.Right.Sph, -2, 1e-12);
    EXPECT_NEAR(OcularRx.Left.Sph, 2, 1e-12);
    EXPECT_NEAR(OcularRx.Left.Cyl, -1, 1e-12);
    EXPECT_NEAR(OcularRx.Left.Axis, 120, 1e-12);
    EXPECT_DOUBLE_EQ(OcularRx.Right.ReadingAdd, 2);
    ResetWorkingState();
}
