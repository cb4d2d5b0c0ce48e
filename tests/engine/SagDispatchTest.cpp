/*
 * Tests how each design code routes back-surface sag and half total diameter to an evaluator.
 * Every case uses the same two-zone lens from Lens and changes only its design code, so the
 * expected value shows which evaluator a code reaches, written as sums of SphereZ and ConicZ.
 * Multi-zone codes refuse chords past the last diameter and leave the output alone. Codes with no
 * evaluator succeed with zero. HalfTotalDiameter is checked for its rule per code, for refusing an
 * unset lens, and for the single message it shows through FakeUi on unlisted codes.
 */
#include "engine/SagDispatch.h"
#include "engine/SagPrimitives.h"

#include "EngineTestSupport.h"
#include "FakeUi.h"

#include <gtest/gtest.h>

namespace {

// A set lens of the given code: two spherical zones 7.8 / 8.6 to 8.0 / 9.6, steep radii
// 7.5 / 8.3, progressive eccentricity 0.5 at the edge.
LensRecord Lens(LensDesignCode code)
{
    LensRecord lens;
    lens.design_id = code;
    lens.is_lens_ok = true;
    BackSurface& bs = lens.back_surface;
    // n is the zone count, and r, r_steep, d and z are read from index 1 up to n, so zone 1 spans
    // chords to d(1) = 8.0 and zone 2 spans chords to d(2) = 9.6.
    bs.n = 2;
    bs.r = ListOf({7.8, 8.6});
    bs.r_steep = ListOf({7.5, 8.3});
    bs.d = ListOf({8.0, 9.6});
    bs.z = ListOf({0, 0.1});
    bs.prog_ecc_etd = 0.5;
    return lens;
}

} // namespace

TEST(BackSagAtChord, MultiZoneCodesRefuseAChordBeyondTheEdge)
{
    // A 9.0 chord falls in zone 2, so the sum is zone 1 at semi-chord 4.0, plus the 8.6 sphere at
    // 4.5, minus that sphere at the 4.0 junction.
    for (LensDesignCode code : {70, 73, 200, 201, 203, 204, 205, 220, 302, 400, 406, 407}) {
        LensRecord lens = Lens(code);
        double sag = 42;
        // 9.61 is past the last diameter 9.6, so the call fails before it writes, and the preset
        // 42 survives.
        EXPECT_FALSE(BackSagAtChord(lens, 9.61, sag)) << code;
        EXPECT_EQ(sag, 42) << code;
        ASSERT_TRUE(BackSagAtChord(lens, 9.0, sag)) << code;
        EXPECT_NEAR(sag, SphereZ(7.8, 4.0) + SphereZ(8.6, 4.5) - SphereZ(8.6, 4.0), 1e-12) << code;
    }
}

TEST(BackSagAtChord, ProgressiveEccentricityAndEdgeBandGiveZeroPastTheirSurface)
{
    LensRecord cc = Lens(202);
    double sag = 42;
    // Code 202 accepts a chord a little past the 9.6 edge. The factor t = (chord - 8.0) / 1.6 x
    // 0.5 grows past 0.5 there, and the conic shape is 1 - t^2.
    ASSERT_TRUE(BackSagAtChord(cc, 9.6005, sag));
    double t = 1.6005 / 1.6 * 0.5;
    EXPECT_NEAR(sag, ConicZ(7.8, 1 - t * t, 9.6005 / 2), 1e-12);
    sag = 42;
    // 9.602 is past the tolerance, yet the dispatch answers true with a sag of zero instead of
    // failing.
    ASSERT_TRUE(BackSagAtChord(cc, 9.602, sag));
    EXPECT_EQ(sag, 0);

    LensRecord band = Lens(300);
    // With no band the edge-band code reduces to the progressive conic. At chord 9.0, t = (9.0 -
    // 8.0) / 1.6 x 0.5 = 0.3125.
    band.back_surface.n = 0; // mode 0: no band
    ASSERT_TRUE(BackSagAtChord(band, 9.0, sag));
    t = 1.0 / 1.6 * 0.5;
    EXPECT_NEAR(sag, ConicZ(7.8, 1 - t * t, 4.5), 1e-12);
    sag = 42;
    // Chord 9.7 lies past the surface, and here too the refusal comes back as true with zero.
    ASSERT_TRUE(BackSagAtChord(band, 9.7, sag));
    EXPECT_EQ(sag, 0);
}

TEST(BackSagAtChord, CodesWithoutAChordEvaluatorGiveZero)
{
    // Every unlisted code, including 0 and 999, overwrites the preset 42 with zero and reports
    // success.
    for (LensDesignCode code : {72, 76, 206, 207, 210, 212, 221, 303, 304, 403, 404, 408, 409, 411, 999, 0}) {
        double sag = 42;
        ASSERT_TRUE(BackSagAtChord(Lens(code), 5.0, sag)) << code;
        EXPECT_EQ(sag, 0) << code;
    }
}

TEST(BackSagAtChord, DesignsWhoseEvaluatorIsMissingAnswerAsAFailedEvaluation)
{
    double sag = 42;
    // Code 402 answers false and leaves the preset untouched, unlike the codes that have no
    // evaluator.
    for (LensDesignCode code : {402}) { // trapped error: false
        sag = 42;
        EXPECT_FALSE(BackSagAtChord(Lens(code), 5.0, sag)) << code;
        EXPECT_EQ(sag, 42);
    }
}

TEST(BackSagAtXY, ToricAndQuadrantCodesEvaluateThePoint)
{
    // The point (0, 2) lies on the steep meridian, so only r_steep(1) = 7.5 at semi-chord 2
    // counts. The point x 4.9 lies past the 4.8 semi-diameter and gives false with OffLensSag
    // written.
    for (LensDesignCode code : {72, 206, 221, 403, 409}) {
        double sag = -1;
        ASSERT_TRUE(BackSagAtXY(Lens(code), 0, 2, sag)) << code;
        EXPECT_NEAR(sag, SphereZ(7.5, 2), 1e-12);
        EXPECT_FALSE(BackSagAtXY(Lens(code), 4.9, 0, sag));
        EXPECT_EQ(sag, OffLensSag);
    }
    LensRecord quad = Lens(76);
    // Code 76 reads entries 6 and 7 for the negative-x half-meridian, so (-2, 0) uses radius 7.9
    // rather than 7.8.
    quad.back_surface.r = ListOf({7.8, 8.6, 0, 0, 0, 7.9, 8.7});
    quad.back_surface.r_steep = ListOf({7.5, 8.3, 0, 0, 0, 7.6, 8.4});
    double sag = -1;
    ASSERT_TRUE(BackSagAtXY(quad, -2, 0, sag));
    EXPECT_NEAR(sag, SphereZ(7.9, 2), 1e-12);
}

TEST(BackSagAtXY, OffsetCurveOnTheMeridionalRadius)
{
    LensRecord lens = Lens(304);
    double sag = -1;
    // The expected value is the base sphere at the 4.8 edge less the lift z(2) = 0.1.
    ASSERT_TRUE(BackSagAtXY(lens, 4.8, 0, sag)); // along x the meridional radius is r(1)
    EXPECT_NEAR(sag, SphereZ(7.8, 4.8) - 0.1, 1e-9);
    ASSERT_TRUE(BackSagAtXY(lens, 0, 2, sag));
    EXPECT_NEAR(sag, SphereZ(7.5, 2), 1e-12);
    sag = 42;
    // This failure writes nothing, whereas the toric codes write OffLensSag when they fail.
    EXPECT_FALSE(BackSagAtXY(lens, 0, 0, sag)); // no meridian at the centre
    EXPECT_EQ(sag, 42);
}

TEST(BackSagAtXY, OtherCodesUseTheChordRule)
{
    double sag = -1;
    EXPECT_FALSE(BackSagAtXY(Lens(400), 3, 4, sag)); // chord 10 > 9.6
    EXPECT_EQ(sag, -1);
    // (1.2, 1.6) lies 2 from the centre, so the chord is 4. That is inside zone 1, and only the
    // 7.8 sphere at semi-chord 2 contributes.
    ASSERT_TRUE(BackSagAtXY(Lens(400), 1.2, 1.6, sag)); // chord 4
    EXPECT_NEAR(sag, SphereZ(7.8, 2), 1e-12);
    sag = 42;
    // Code 408 has no chord evaluator, so the chord rule returns true with zero.
    ASSERT_TRUE(BackSagAtXY(Lens(408), 1, 1, sag));
    EXPECT_EQ(sag, 0);
}

TEST(HalfTotalDiameter, ByCode)
{
    FakeUi ui;
    struct Case { LensDesignCode code; double half; };
    // Most codes give half the last diameter, 9.6 / 2 = 4.8. The four codes in the last row give
    // 5.0 for this same record.
    const Case cases[] = {
        {70, 4.8}, {72, 4.8}, {76, 4.8}, {220, 4.8}, {303, 4.8}, {400, 4.8}, {411, 4.8},
        {202, 4.8}, {207, 4.8}, {301, 4.8},
        {212, 5.0}, {213, 5.0}, {230, 5.0}, {231, 5.0},
    };
    for (const Case& c : cases) {
        double half = -1;
        ASSERT_TRUE(HalfTotalDiameter(Lens(c.code), half)) << c.code;
        EXPECT_EQ(half, c.half) << c.code;
    }
    // with three zones the "last" and "second" rules part
    LensRecord three = Lens(400);
    // A third zone of 10.2 separates the two rules. Code 400 halves the last diameter to 5.1,
    // while 208 still halves d(2) to 4.8.
    three.back_surface.n = 3;
    three.back_surface.d(3) = 10.2;
    double half = -1;
    ASSERT_TRUE(HalfTotalDiameter(three, half));
    EXPECT_EQ(half, 5.1);
    three.design_id = 208;
    ASSERT_TRUE(HalfTotalDiameter(three, half));
    EXPECT_EQ(half, 4.8);
    // None of the known codes shows a message.
    EXPECT_TRUE(ui.messages.empty());
}

TEST(HalfTotalDiameter, LensNotSetIsRefused)
{
    LensRecord lens = Lens(400);
    lens.is_lens_ok = false;
    double half = 42;
    EXPECT_FALSE(HalfTotalDiameter(lens, half));
    EXPECT_EQ(half, 42);
}

TEST(HalfTotalDiameter, UnknownCodeShowsItsMessageAndSucceeds)
{
    // Unlisted codes still return true, but they leave half at 42 and show exactly one OK-button
    // message.
    for (LensDesignCode code : {80, 120, 408, 999}) {
        FakeUi ui;
        double half = 42;
        EXPECT_TRUE(HalfTotalDiameter(Lens(code), half)) << code;
        EXPECT_EQ(half, 42);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  "DEBUG error: This type of Lens is not dealt with in the HalfTotalDiameter function");
        EXPECT_EQ(ui.messages[0].title, "CORVIA");
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OK);
    }
}
