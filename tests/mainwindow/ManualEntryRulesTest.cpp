/*
 * Checks the arithmetic and text rules behind manual patient entry, with no window involved. The
 * rules covered are the quotient 337.5 / x that links K in dioptres to radius in millimetres, the
 * radius and axis ranges, and eccentricity to p-value and shape factor. They also cover the
 * flat-meridian and steep-above-flat checks, and the eye word kept in the patient's post-code
 * field. The rest follows typed fields into patient members, into a manual exam, and back into
 * edit fields. Each test fills a ManualEyeFields or ManualPatientFields, calls the matching
 * ...Changed or store function after each assignment, and compares against numbers worked by hand.
 */
#include "mainwindow/ManualEntryRules.h"

#include <gtest/gtest.h>

#include <cmath>

// The same quotient runs both ways, with no rounding to the two decimals a field shows: 337.5 /
// 43.25 = 7.803468..., matched to 1e-12. K values 25 and 90 are the ends that give the radius
// limits 13.5 and 3.75.
TEST(ManualEntryRules, KAndRadiusAreTiedByTheKeratometricIndexUnrounded)
{
    struct Case
    {
        double k;
        double radius;
    };
    // 337.5 / K worked by hand.
    const Case cases[] = {{43.25, 7.803468208092486}, {45, 7.5}, {40, 8.4375}, {25, 13.5}, {90, 3.75}};
    // Each case goes from K to radius through the flat pair, then from that radius back to K
    // through the steep pair, so one eye checks both directions.
    for (const Case& c : cases) {
        ManualEyeFields eye;
        eye.FlatD = c.k;
        eye.FlatKChanged();
        EXPECT_NEAR(eye.RFlat, c.radius, 1e-12) << c.k;
        eye.RSteep = c.radius;
        eye.SteepRadiusChanged();
        EXPECT_NEAR(eye.SteepD, c.k, 1e-12) << c.k;
    }
    // The start radius is the quotient itself, not the 7.80 shown.
    EXPECT_EQ(ManualEyeFields{}.RFlat, 337.5 / 43.25);
    // A zero input gives zero rather than a division by zero, so a blank field never turns into an
    // infinite radius or K.
    EXPECT_EQ(KeratometricQuotient(0), 0);
}

// The radius limits are the K limits put through the quotient: 337.5 / 90 = 3.75 and 337.5 / 25 =
// 13.5. Both ends are inclusive, while 3.74, 13.51, zero and negatives fall outside.
TEST(ManualEntryRules, RadiusLimitsAreThoseTheKLimitsImply)
{
    EXPECT_DOUBLE_EQ(MinRadius, 3.75);
    EXPECT_DOUBLE_EQ(MaxRadius, 13.5);
    for (double r : {3.75, 7.8, 13.5})
        EXPECT_TRUE(IsRadiusInRange(r)) << r;
    for (double r : {0.0, -7.8, 3.74, 13.51})
        EXPECT_FALSE(IsRadiusInRange(r)) << r;
}

// Eccentricity e gives p = 1 - e squared and shape factor e squared. For example, e = 0.45 gives
// 0.7975 and 0.2025, and e = 0.6 gives 0.64 and 0.36. The flat and steep sides are checked alike.
TEST(ManualEntryRules, EccentricityGivesPValueAndShapeFactor)
{
    struct Case
    {
        double e, p, sf;
    };
    const Case cases[] = {{0.45, 0.7975, 0.2025}, {0, 1, 0}, {1, 0, 1}, {0.6, 0.64, 0.36}};
    for (const Case& c : cases) {
        ManualEyeFields eye;
        eye.FlatE = c.e;
        eye.SteepE = c.e;
        eye.FlatEChanged();
        eye.SteepEChanged();
        EXPECT_NEAR(eye.PFlat, c.p, 1e-12);
        EXPECT_NEAR(eye.SFFlat, c.sf, 1e-12);
        EXPECT_NEAR(eye.PSteep, c.p, 1e-12);
        EXPECT_NEAR(eye.SFSteep, c.sf, 1e-12);
    }
}

// The spectacle axis takes the flat meridian each time FlatMeridianChanged runs. A value set
// directly in between stands only until the next meridian change overwrites it.
TEST(ManualEntryRules, SpectacleAxisFollowsTheFlatMeridianUntilTypedAgain)
{
    ManualEyeFields eye;
    eye.AxisSimK = 175;
    eye.FlatMeridianChanged();
    EXPECT_EQ(eye.Rx.Axis, 175);
    eye.Rx.Axis = 90; // typed afterwards: kept
    EXPECT_EQ(eye.Rx.Axis, 90);
    eye.AxisSimK = 10;
    eye.FlatMeridianChanged();
    EXPECT_EQ(eye.Rx.Axis, 10);
}

// Near-horizontal means below 30 (0 excluded) or above 150; near-vertical means strictly between
// 60 and 120. So 0 counts as neither while 180 counts as horizontal, and 30, 60, 120 and 150
// belong to neither.
TEST(ManualEntryRules, NearHorizontalAndNearVerticalAtTheirBoundaries)
{
    struct Case
    {
        double axis;
        bool horizontal;
        bool vertical;
    };
    const Case cases[] = {{0, false, false},  {29, true, false},   {30, false, false},  {60, false, false},
                          {61, false, true},  {119, false, true},  {120, false, false}, {150, false, false},
                          {151, true, false}, {180, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsAxisNearHorizontal(c.axis), c.horizontal) << c.axis;
        EXPECT_EQ(IsAxisNearVertical(c.axis), c.vertical) << c.axis;
    }
}

// A conflict is a flat meridian near one of horizontal or vertical while the spectacle axis is
// near the other. Flat 180 against axis 90 conflicts, and so does 29 against 91. Flat 30 against
// 90 does not, because 30 is not near-horizontal. The diagonal pair 45/135 and the equal pair
// 180/180 do not conflict.
TEST(ManualEntryRules, FlatMeridianAcrossTheSpectacleAxisIsAConflict)
{
    struct Case
    {
        double flat;
        double axis;
        bool conflict;
    };
    const Case cases[] = {{180, 90, true}, {180, 60, false}, {180, 120, false}, {30, 90, false},
                          {29, 91, true},  {90, 180, true},  {45, 135, false},  {180, 180, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsFlatMeridianConflict(c.flat, c.axis), c.conflict) << c.flat << " / " << c.axis;
}

TEST(ManualEntryRules, SteepRadiusTypedFiveThousandthsAboveTheFlatOnePasses)
{
    // Every flat radius the fields take, in hundredths: flat + 0.005 passes, flat + 0.006
    // is refused, although the double of "x.xx5" may lie just above the double sum.
    for (int hundredths = 375; hundredths <= 1350; ++hundredths) {
        // Every flat radius from 3.75 to 13.50 in steps of 0.01 is tried, so no single double
        // rounding can slip through.
        const double flat = hundredths / 100.0;
        // The limit is built as text and parsed, the way a typed field arrives, rather than
        // computed as flat + 0.005. For example, 780 gives "7805" and 7.805. Its double can lie
        // one bit above the double of 7.80 + 0.005, and IsSteepAboveFlat must still pass it.
        const double atLimit = std::stod(std::to_string(hundredths) + "5") / 1000.0;
        const double beyond = std::stod(std::to_string(hundredths) + "6") / 1000.0;
        EXPECT_FALSE(IsSteepAboveFlat(flat, atLimit)) << flat;
        EXPECT_TRUE(IsSteepAboveFlat(flat, beyond)) << flat;
        // An equal or smaller steep radius is never refused.
        EXPECT_FALSE(IsSteepAboveFlat(flat, flat)) << flat;
        EXPECT_FALSE(IsSteepAboveFlat(flat, flat - 0.3)) << flat;
    }
    // The margin is 0.005 mm: 7.804 stays within it, while 7.81 is 0.01 mm above the flat radius
    // and is refused.
    EXPECT_FALSE(IsSteepAboveFlat(7.80, 7.804));
    EXPECT_TRUE(IsSteepAboveFlat(7.80, 7.81));
}

TEST(ManualEntryRules, EyeWordAndTheEyeBoxesItTicks)
{
    // EyeWord turns the two include boxes into one word. It gives the empty string when neither
    // eye is included.
    EXPECT_EQ(EyeWord(true, true), "PAIR");
    EXPECT_EQ(EyeWord(true, false), "RIGHTONLY");
    EXPECT_EQ(EyeWord(false, true), "LEFTONLY");
    EXPECT_EQ(EyeWord(false, false), "");
    struct Case
    {
        const char* word;
        bool right;
        bool left;
    };
    // EyeBoxesOfWord trims surrounding spaces but matches case. An empty, lower-case or unrelated
    // word ticks both eyes.
    const Case cases[] = {{"PAIR", true, true},    {"RIGHTONLY", true, false}, {" LEFTONLY ", false, true},
                          {"", true, true},        {"SW1 2AA", true, true},    {"rightonly", true, true}};
    for (const Case& c : cases) {
        bool right = false;
        bool left = false;
        EyeBoxesOfWord(c.word, right, left);
        EXPECT_EQ(right, c.right) << c.word;
        EXPECT_EQ(left, c.left) << c.word;
    }
}

// A new patient's prescription is stored in minus-cylinder form. A positive cylinder is added to
// the sphere, negated, and its axis turned by 90 degrees, wrapping past 180. So 1 +2 x 30 becomes
// 3 -2 x 120, and 0.5 +1 x 120 becomes 1.5 -1 x 30. A minus or zero cylinder stays as it is, and
// an edit (false) stores the numbers as typed.
TEST(ManualEntryRules, NewPatientStoresMinusCylinderFormAndEditStoresAsTyped)
{
    struct Case
    {
        double sph, cyl, axis;
        double minusSph, minusCyl, minusAxis;
    };
    const Case cases[] = {{1, 2, 30, 3, -2, 120}, {-1, -2, 30, -1, -2, 30}, {0.5, 1, 120, 1.5, -1, 30},
                          {-2, 0, 180, -2, 0, 180}};
    for (const Case& c : cases) {
        ManualPatientFields f;
        f.Right.Rx.Sph = c.sph;
        f.Right.Rx.Cyl = c.cyl;
        f.Right.Rx.Axis = c.axis;
        // The left eye copies the right prescription, so the same expected numbers check both
        // sides.
        f.Left.Rx = f.Right.Rx;
        PatientRecord p;
        StoreEyeMembers(f, true, p);
        EXPECT_DOUBLE_EQ(p.rt_sph_pwr, c.minusSph);
        EXPECT_DOUBLE_EQ(p.rt_cyl_pwr, c.minusCyl);
        EXPECT_DOUBLE_EQ(p.rt_axis, c.minusAxis);
        EXPECT_DOUBLE_EQ(p.lt_sph_pwr, c.minusSph);
        EXPECT_DOUBLE_EQ(p.lt_axis, c.minusAxis);
        StoreEyeMembers(f, false, p);
        EXPECT_DOUBLE_EQ(p.rt_sph_pwr, c.sph);
        EXPECT_DOUBLE_EQ(p.rt_cyl_pwr, c.cyl);
        EXPECT_DOUBLE_EQ(p.lt_axis, c.axis);
    }
}

// The stored flat_k and steep_k members take radii in millimetres, not K: FlatD 45 gives 7.5. The
// untouched steep side keeps the start radius 337.5 / 43.25. The p_value member takes PFlat and
// ignores PSteep, and flat_along takes the flat meridian.
TEST(ManualEntryRules, StoredMembersTakeRadiiNotKAndTheFlatPValue)
{
    ManualPatientFields f;
    f.Right.FlatD = 45;
    f.Right.FlatKChanged();
    f.Right.PFlat = 0.64;
    f.Right.PSteep = 0.5;
    f.Right.AxisSimK = 170;
    f.Left.Rx.HVID = 12.1;
    f.Left.Rx.BVD = 14;
    PatientRecord p;
    StoreEyeMembers(f, false, p);
    EXPECT_DOUBLE_EQ(p.rt_flat_k, 7.5);
    EXPECT_DOUBLE_EQ(p.rt_steep_k, 337.5 / 43.25);
    EXPECT_DOUBLE_EQ(p.rt_p_value, 0.64);
    EXPECT_DOUBLE_EQ(p.rt_flat_along, 170);
    EXPECT_DOUBLE_EQ(p.lt_hvid, 12.1);
    EXPECT_DOUBLE_EQ(p.lt_bvd, 14);
}

TEST(ManualEntryRules, ManualExamCarriesTheTypedKeratometryAndItsIdentity)
{
    Date day;
    ASSERT_TRUE(Date::Make(2026, 12, 13, 9, 5, 7, day));
    // The exam id joins the short date, a space and the number with its leading zero dropped: 0.25
    // gives ".25", while 0 stays "0".
    EXPECT_EQ(ManualExamID(day, 0.25), "13/12/2026 .25");
    EXPECT_EQ(ManualExamID(day, 0), "13/12/2026 0");
    ManualEyeFields eye;
    eye.RFlat = 7.9;
    eye.RSteep = 7.6;
    eye.PFlat = 0.8;
    eye.PSteep = 0.7;
    eye.AxisSimK = 15;
    // A manual exam copies the typed radii, p-values and flat meridian, is marked as a Manual
    // topographer, takes the given eye, and has no id or file name of its own.
    const ExamRecord e = MakeManualExam(eye, true, day, 0.5);
    EXPECT_EQ(e.Topographer, "Manual");
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.FileName, "");
    EXPECT_TRUE(e.IsLeftEye);
    EXPECT_DOUBLE_EQ(e.R0Flat, 7.9);
    EXPECT_DOUBLE_EQ(e.R0Steep, 7.6);
    EXPECT_DOUBLE_EQ(e.PFlat, 0.8);
    EXPECT_DOUBLE_EQ(e.PSteep, 0.7);
    EXPECT_DOUBLE_EQ(e.FlatAxis, 15);
    EXPECT_EQ(e.date, day);
    EXPECT_EQ(e.strExamID, "13/12/2026 .5");
}

// FieldsFromPatient takes radii from the record and derives K from them. A stored zero steep
// radius leaves the start radius 337.5 / 43.25. P-values come from exam 1: PFlat 0.64 gives e =
// sqrt(1 - 0.64) = 0.6 and shape factor 0.36. PSteep 1.2 would need the square root of a negative
// number, so the steep eccentricity keeps its start 0.45 while p stays 1.2.
TEST(ManualEntryRules, EditFieldsTakeExamOnesPValuesAndNeverANaN)
{
    PatientRecord p;
    p.PostCode = "PAIR";
    p.rt_flat_k = 7.5;
    p.rt_steep_k = 0; // never stored: the start radius stays
    p.lt_flat_k = 8.4375;
    p.lt_steep_k = 8;
    ExamRecord right;
    right.PFlat = 0.64;
    right.PSteep = 1.2; // no real eccentricity
    p.RightExams.Add(right);
    p.RightExamCount = 1;
    const ManualPatientFields f = FieldsFromPatient(p);
    EXPECT_DOUBLE_EQ(f.Right.RFlat, 7.5);
    EXPECT_DOUBLE_EQ(f.Right.FlatD, 45);
    EXPECT_DOUBLE_EQ(f.Right.RSteep, 337.5 / 43.25);
    EXPECT_DOUBLE_EQ(f.Right.SteepD, 43.25);
    EXPECT_DOUBLE_EQ(f.Right.PFlat, 0.64);
    EXPECT_NEAR(f.Right.FlatE, 0.6, 1e-12);
    EXPECT_NEAR(f.Right.SFFlat, 0.36, 1e-12);
    EXPECT_DOUBLE_EQ(f.Right.PSteep, 1.2);
    EXPECT_DOUBLE_EQ(f.Right.SteepE, 0.45);
    // The left eye has no exam: its shape keeps the start values.
    EXPECT_DOUBLE_EQ(f.Left.PFlat, 0.7975);
    EXPECT_DOUBLE_EQ(f.Left.FlatE, 0.45);
    // The stored left flat radius 8.4375 gives 337.5 / 8.4375 = 40.
    EXPECT_DOUBLE_EQ(f.Left.FlatD, 40);
    EXPECT_DOUBLE_EQ(f.Left.SteepD, 337.5 / 8);
    // No derived field of either eye may be infinite or NaN, whatever the stored zeros and
    // out-of-range p-values.
    for (bool left : {false, true}) {
        const ManualEyeFields& e = f.Eye(left);
        for (double v : {e.RFlat, e.FlatD, e.RSteep, e.SteepD, e.FlatE, e.SteepE, e.PFlat, e.PSteep, e.SFFlat,
                         e.SFSteep})
            EXPECT_TRUE(std::isfinite(v));
    }
}
