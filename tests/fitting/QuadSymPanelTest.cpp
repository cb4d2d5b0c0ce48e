/*
 * Tests the quadrant-symmetric back-surface panel. CheckQuadSymDiameters validates zone radii and
 * diameters. ApplyQuadSymPanel runs that check and then writes the zones into a lens with junction
 * sags, power and front thickness. On failure it instead reports through the ui object and leaves
 * the lens as it was. Zones builds rows whose four radii are equal, starting at 7.8 and growing by
 * 0.3 mm per zone.
 */
#include "FakeUi.h"
#include "engine/SagPrimitives.h"
#include "fitting/QuadSymPanel.h"

#include <gtest/gtest.h>

namespace {

std::vector<QuadrantZone> Zones(std::initializer_list<double> diameters)
{
    std::vector<QuadrantZone> z;
    double r = 7.8;
    for (double d : diameters) {
        z.push_back({r, r, r, r, d});
        r += 0.3;
    }
    return z;
}

} // namespace

TEST(QuadSymPanel, DiametersAndRadiiComparedInHundredths)
{
    // Each diameter must exceed the previous one by at least 0.05 when compared in hundredths:
    // 8.04 after 8.0 fails at row 1, while 8.05 passes. Diameters from 0.5 to 25.0 pass. Radii of
    // 2.49 and 35.01 are out of range, and a zero second radius is reported under the kind srad.
    const struct { std::vector<QuadrantZone> zones; bool ok; const char* kind; int row; } cases[] = {
        {Zones({8.0, 8.05, 9.0, 9.5, 10.0}), true, "", 0},
        {Zones({8.0, 8.04}), false, "diam", 1},
        {Zones({0.5}), true, "", 0},
        {Zones({25.0}), true, "", 0},
        {Zones({25.01}), false, "diam", 0},
        {{{7.8, 0, 7.8, 7.8, 8.0}}, false, "srad", 0},
        {{{2.49, 7.8, 7.8, 7.8, 8.0}}, false, "rad", 0},
        {{{35.01, 7.8, 7.8, 7.8, 8.0}}, false, "rad", 0},
    };
    for (const auto& c : cases) {
        const QuadSymCheck r = CheckQuadSymDiameters(static_cast<int>(c.zones.size()), c.zones.data());
        EXPECT_EQ(r.Ok, c.ok) << c.zones.back().D;
        if (!c.ok) {
            EXPECT_EQ(r.Kind, c.kind);
            EXPECT_EQ(r.Row, c.row);
        }
    }
}

TEST(QuadSymPanel, ApplyWorksOutJunctionStepsAndTheFront)
{
    FakeUi ui;
    LensRecord lens;
    lens.is_rigid_lens = true;
    lens.rigid_material.ref_index = 1.47;
    lens.front_surface.nf = 2;
    // The radii alternate by quadrant, so one meridian runs 7.80 then 8.60 and the other 7.60 then
    // 8.40.
    const QuadrantZone zones[2] = {{7.80, 7.60, 7.80, 7.60, 8.00}, {8.60, 8.40, 8.60, 8.40, 9.60}};
    ASSERT_TRUE(ApplyQuadSymPanel(lens, 2, zones, -3.0));
    // z(2): sphere 7.80 at 9.60 less the two-zone sag; z(7) the same along the 7.60 / 8.40 radii
    List10 r, d;
    r(1) = 7.8;
    r(2) = 8.6;
    d(1) = 8.0;
    d(2) = 9.6;
    EXPECT_NEAR(lens.back_surface.z(2), SphereSag(7.8, 9.6) - MultiCurveSag(9.6, 2, r, d), 1e-9);
    EXPECT_NEAR(lens.back_surface.z(2), 0.07078, 1e-5);
    EXPECT_NEAR(lens.back_surface.z(7), 0.07683, 1e-5);
    EXPECT_TRUE(lens.back_surface.bs_ok);
    EXPECT_TRUE(lens.is_lens_ok);
    // The given power is stored unchanged as bvp.
    EXPECT_DOUBLE_EQ(lens.bvp, -3.0);
    EXPECT_DOUBLE_EQ(lens.front_surface.ta(2), 0.12);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(QuadSymPanel, AFailedCheckLeavesTheLensAsItWas)
{
    FakeUi ui;
    LensRecord lens;
    lens.back_surface.n = 3;
    lens.back_surface.r(1) = 7.1;
    lens.back_surface.bs_ok = true;
    const LensRecord before = lens;
    // 8.34 after 8.30 is a step of only 0.04, so the check fails before the lens is touched.
    const std::vector<QuadrantZone> zones = Zones({8.30, 8.34});
    EXPECT_FALSE(ApplyQuadSymPanel(lens, 2, zones.data(), -3.0));
    EXPECT_EQ(lens.back_surface.r(1), before.back_surface.r(1));
    EXPECT_TRUE(lens.back_surface.bs_ok);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Diameter out of range");
    EXPECT_EQ(ui.messages[0].title, "Range Check");
    // The refusal also sounds one beep.
    EXPECT_EQ(ui.beeps, 1);
    // A step of exactly 0.05 passes, so the limit is inclusive.
    const std::vector<QuadrantZone> passing = Zones({8.30, 8.35});
    EXPECT_TRUE(CheckQuadSymDiameters(2, passing.data()).Ok);
}
