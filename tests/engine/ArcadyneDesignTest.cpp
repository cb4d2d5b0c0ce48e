#include "common/CheckedMath.h"
#include "engine/ArcadyneDesign.h"
#include "engine/SagDispatch.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Eccentricity of the conic of apical radius R with sag z at semi-chord y: from
// y^2 = 2 R z - (1 - e^2) z^2.
double EdgeEcc(double R, double y, double z)
{
    return std::sqrt(1 - (2 * R * z - y * y) / (z * z));
}

BackSurface Surface(int mode, double w = 0.3, double bandLift = 0.02)
{
    BackSurface bs;
    EXPECT_TRUE(SetArcadyneBackSurface(bs, 7.8, 8.0, 9.6, 0.1, mode, w, bandLift, false, 0));
    return bs;
}

double Sag(const BackSurface& bs, double D)
{
    double s = -1;
    EXPECT_TRUE(ArcadyneBackSag(bs, D, s)) << D;
    return s;
}

} // namespace

TEST(SetArcadyneBackSurface, EdgeEccentricityLiftsTheEdge)
{
    BackSurface bs = Surface(0);
    const double zt = SphereZ(7.8, 4.8) - 0.1;
    const double e = EdgeEcc(7.8, 4.8, zt);
    EXPECT_NEAR(bs.prog_ecc_etd, e, 1e-12);
    EXPECT_NEAR(bs.z(2), 2 * e / 9.6, 1e-12);
    EXPECT_EQ(bs.n, 0);
    EXPECT_TRUE(bs.prog_ecc);
    EXPECT_DOUBLE_EQ(bs.prog_ecc_nom_td, 9.6);
    EXPECT_DOUBLE_EQ(bs.p(3), 1.0);
    EXPECT_TRUE(bs.back_design == "Arcadyne A");
    EXPECT_TRUE(bs.bs_ok);
    // Mode 0: the edge stands the lift off the base sphere.
    EXPECT_NEAR(Sag(bs, 9.6), SphereZ(7.8, 4.8) - 0.1, 1e-12);
}

TEST(ArcadyneBackSag, OpticZonePeripheryAndLimits)
{
    BackSurface bs = Surface(0);
    EXPECT_NEAR(Sag(bs, 8.0), SphereZ(7.8, 4.0), 1e-12);  // exactly OZD: base sphere
    // Periphery: eccentricity linear in the chord, conic at the semi-chord.
    const double e = bs.prog_ecc_etd * (9.0 - 8.0) / (9.6 - 8.0);
    EXPECT_NEAR(Sag(bs, 9.0), ConicZ(7.8, 1 - e * e, 4.5), 1e-12);
    // TD + 0.00001 still evaluated; beyond it refused, sag untouched.
    double s = 0;
    EXPECT_TRUE(ArcadyneBackSag(bs, 9.60001, s));
    s = 42;
    EXPECT_FALSE(ArcadyneBackSag(bs, 9.6001, s));
    EXPECT_EQ(s, 42);
    // Through the dispatcher for the aspheric codes.
    LensRecord lens;
    lens.design_id = 208;
    lens.back_surface = bs;
    double viaChord = 0;
    EXPECT_TRUE(BackSagAtChord(lens, 9.0, viaChord));
    EXPECT_DOUBLE_EQ(viaChord, Sag(bs, 9.0));
}

TEST(ArcadyneBackSag, UnknownModeLeavesSagBeyondOpticZone)
{
    BackSurface bs = Surface(0);
    bs.n = 5;
    double s = 42;
    EXPECT_TRUE(ArcadyneBackSag(bs, 9.0, s));
    EXPECT_EQ(s, 42);
    EXPECT_NEAR(Sag(bs, 6.0), SphereZ(7.8, 3.0), 1e-12);
    // And the setter keeps n for such a mode.
    BackSurface other;
    other.n = 7;
    EXPECT_TRUE(SetArcadyneBackSurface(other, 7.8, 8.0, 9.6, 0.1, 9, 0.3, 0.02, false, 0));
    EXPECT_EQ(other.n, 7);
}

TEST(SetBandTangentCircle, StoresBandRadiusWhereBackSagReadsIt)
{
    BackSurface bs = Surface(1);
    const double e = bs.prog_ecc_etd;
    const double yb = 4.8 - 0.3, ye = 4.8;
    const double eb = (2 * yb - 8.0) / (9.6 - 8.0) * e;
    const double zb = ConicZ(7.8, 1 - eb * eb, yb);
    const double ze = ConicZ(7.8, 1 - e * e, ye) - 0.02;
    const double Rb = bs.ski_bevel_radius;
    ASSERT_GT(Rb, 0);
    // The stored circle passes through the band start and the lifted edge point.
    EXPECT_NEAR(std::hypot(yb - bs.ski_bevel_y, zb - bs.ski_bevel_x), Rb, 1e-9);
    EXPECT_NEAR(std::hypot(ye - bs.ski_bevel_y, ze - bs.ski_bevel_x), Rb, 1e-9);
    EXPECT_TRUE(bs.is_ski_bevel);
    EXPECT_EQ(bs.n, 1);
}

TEST(ArcadyneBackSag, BandCircleJoinsThePeripheryAndReachesTheEdge)
{
    BackSurface bs = Surface(1);
    const double e = bs.prog_ecc_etd;
    const double Db = 9.6 - 2 * 0.3;
    const double eb = (Db - 8.0) / (9.6 - 8.0) * e;
    const double pb = 1 - eb * eb;
    const double zb = ConicZ(7.8, pb, Db / 2);
    EXPECT_NEAR(Sag(bs, Db), zb, 1e-12);          // exactly at the band start: the conic
    EXPECT_NEAR(Sag(bs, Db + 1e-9), zb, 1e-8);    // just beyond: the band, same sag
    // Tangent to the band-start conic: slope y / (R - p z) on both sides.
    const double slope = (Sag(bs, Db + 2e-6) - Sag(bs, Db + 1e-9)) / (2e-6 - 1e-9) * 2;
    EXPECT_NEAR(slope, (Db / 2) / (7.8 - pb * zb), 1e-4);
    EXPECT_NEAR(Sag(bs, 9.6), ConicZ(7.8, 1 - e * e, 4.8) - 0.02, 1e-12);
}

TEST(ArcadyneBackSag, BandSphereThroughBandStartAndEdge)
{
    BackSurface bs = Surface(2);
    const double e = bs.prog_ecc_etd;
    const double yb = 4.5;
    const double eb = (2 * yb - 8.0) / (9.6 - 8.0) * e;
    const double zb = ConicZ(7.8, 1 - eb * eb, yb);
    EXPECT_EQ(bs.n, 2);
    EXPECT_TRUE(bs.is_ski_bevel);
    EXPECT_DOUBLE_EQ(bs.ski_bevel_y, 0.0);
    EXPECT_NEAR(bs.coeff(1), zb, 1e-12);
    EXPECT_DOUBLE_EQ(bs.coeff(2), yb);
    EXPECT_NEAR(Sag(bs, 9.0 + 1e-9), zb, 1e-8);
    EXPECT_NEAR(Sag(bs, 9.6), ConicZ(7.8, 1 - e * e, 4.8) - 0.02, 1e-12);
    // A sphere centred on the axis: every band point at one distance from (0, J).
    const double J = bs.ski_bevel_x;
    EXPECT_NEAR(std::hypot(4.7, Sag(bs, 9.4) - J), bs.ski_bevel_radius, 1e-9);
}

TEST(SetBandTangentCircle, RefusesWithoutBandFlag)
{
    BackSurface bs = Surface(0);
    bs.ski_bevel_width = 0.3;
    const BackSurface before = bs;
    EXPECT_FALSE(SetBandTangentCircle(bs));
    EXPECT_EQ(std::memcmp(&before, &bs, sizeof bs), 0);
}

TEST(SetArcadyneBackSurface, FailsWhenNoConicReachesTheLift)
{
    BackSurface bs;
    // A negative lift deeper than any conic through the apex can reach at the edge.
    EXPECT_FALSE(SetArcadyneBackSurface(bs, 7.8, 8.0, 9.6, -3.0, 0, 0, 0, false, 0));
}

TEST(RoundArcadyneEdge, RoundingCircleTouchesSurfaceAndEdge)
{
    const double rho = 0.06;
    for (int mode : {0, 1, 2}) {
        BackSurface bs = Surface(mode);
        ASSERT_TRUE(RoundArcadyneEdge(bs, rho)) << mode;
        const double g = bs.coeff(5);
        const double cy = bs.edge_round_centre_y, cz = bs.edge_round_centre_z;
        EXPECT_TRUE(bs.edge_round);
        EXPECT_DOUBLE_EQ(bs.edge_round_rad, rho);
        EXPECT_NEAR(cy + rho, 4.8, 1e-6) << mode;                      // reaches the edge
        EXPECT_NEAR(bs.edge_round_sag, Sag(bs, 2 * g), 1e-12) << mode;  // tangent point on the surface
        EXPECT_NEAR(std::hypot(g - cy, bs.edge_round_sag - cz), rho, 1e-12) << mode;
        EXPECT_LT(cz, bs.edge_round_sag) << mode;                        // on the lens side
        if (mode == 1) {  // inside the band circle, touching it
            EXPECT_NEAR(std::hypot(cy - bs.ski_bevel_y, cz - bs.ski_bevel_x), bs.ski_bevel_radius - rho, 1e-9);
        }
        if (mode == 2) {  // outside the band sphere, touching it
            EXPECT_NEAR(std::hypot(cy, cz - bs.ski_bevel_x), bs.ski_bevel_radius + rho, 1e-9);
        }
    }
}

TEST(RoundArcadyneEdge, ZeroRadiusStopsAtTheEdge)
{
    BackSurface bs = Surface(0);
    ASSERT_TRUE(RoundArcadyneEdge(bs, 0));
    EXPECT_DOUBLE_EQ(bs.coeff(5), 4.8);
    EXPECT_NEAR(bs.edge_round_sag, SphereZ(7.8, 4.8) - 0.1, 1e-12);
    bs.n = 4;
    EXPECT_FALSE(RoundArcadyneEdge(bs, 0.06));
}

TEST(SetArcadyneLens, WholeLensMeetsItsEdgeThicknessWithTheRigidIndex)
{
    LensRecord lens;
    lens.rigid_material.ref_index = 1.47;
    ASSERT_TRUE(SetArcadyneLens(lens, 7.8, 8.0, 0.1, 9.6, 1, 0.3, 0.02, true, 0.06, -3.0, 0.15, 7.8, 0.12, 0, 0));
    const FrontSurface& fs = lens.front_surface;
    const double a = 470;
    EXPECT_NEAR(fs.ra(1), a / (a / 7.8 - 3.0) + 0.05, 1e-12);
    // Thickness at the front optic zone edge and at the lens edge, from the surfaces.
    const double yo = 3.9;
    const double frontO = fs.pa(1) == 0 ? yo * yo / (2 * fs.ra(1)) : ConicZ(fs.ra(1), fs.pa(1), yo);
    EXPECT_NEAR(fs.ta(1), Sag(lens.back_surface, 7.8) + 0.15 - frontO, 1e-12);
    const double frontE = frontO + SphereZ(fs.ra(2), 4.8) - SphereZ(fs.ra(2), yo);
    EXPECT_NEAR(Sag(lens.back_surface, 9.6) + 0.15 - frontE, 0.12, 1e-9);
    EXPECT_TRUE(fs.fs_ok);
    // Stamp.
    EXPECT_EQ(lens.design_id, 208);
    EXPECT_TRUE(lens.design == "Arcadyne A");
    EXPECT_TRUE(lens.comments == "Arcadyne A");
    EXPECT_TRUE(lens.engrave == "Dot Rt");
    EXPECT_TRUE(lens.supplier == "Lab");
    EXPECT_EQ(lens.blend_descript.Trimmed().rfind("Specified ", 0), 0u);
    EXPECT_TRUE(lens.edge_rad_set);
    EXPECT_DOUBLE_EQ(lens.edge_rad, 0.06);
    EXPECT_TRUE(lens.back_surface.edge_round);
    EXPECT_TRUE(lens.is_lens_ok && lens.is_rigid_lens && lens.general_ok);
    EXPECT_TRUE(lens.cl_type == "Rigid");
}

TEST(SetArcadyneLens, FrontToricFormAndNoRounding)
{
    LensRecord lens;
    lens.rigid_material.ref_index = 1.47;
    lens.front_surface.front_design_id = 9;
    ASSERT_TRUE(SetArcadyneLens(lens, 7.8, 8.0, 0.1, 9.6, 0, 0, 0, false, 0.06, -3.0, 0.15, 7.8, 0.12, -1.25, 90));
    EXPECT_EQ(lens.design_id, 215);
    EXPECT_TRUE(lens.design == "Arcadyne A FST");
    EXPECT_DOUBLE_EQ(lens.cyl_power, -1.25);
    EXPECT_DOUBLE_EQ(lens.cyl_axis, 90);
    EXPECT_FALSE(lens.edge_rad_set);
    EXPECT_DOUBLE_EQ(lens.edge_rad, 0);
    EXPECT_FALSE(lens.back_surface.edge_round);
}

TEST(SetArcadyneLens, FailsOnABackSurfaceThatCannotBeBuilt)
{
    LensRecord lens;
    lens.rigid_material.ref_index = 1.47;
    EXPECT_FALSE(SetArcadyneLens(lens, 7.8, 8.0, -3.0, 9.6, 0, 0, 0, false, 0, -3.0, 0.15, 7.8, 0.12, 0, 0));
    EXPECT_FALSE(lens.is_lens_ok);
    // A front optic zone wider than the lens has no back sag to stand on.
    EXPECT_FALSE(SetArcadyneLens(lens, 7.8, 8.0, 0.1, 9.6, 0, 0, 0, false, 0, -3.0, 0.15, 9.8, 0.12, 0, 0));
    EXPECT_FALSE(lens.is_lens_ok);
}

TEST(ArcadyneClearance, LensFlatterThanCorneaRestsAtTheApex)
{
    BackSurface bs;
    ASSERT_TRUE(SetArcadyneBackSurface(bs, 8.0, 8.0, 9.6, 0.1, 0, 0, 0, false, 0));
    double c1 = -1, c2 = -1;
    ASSERT_TRUE(ArcadyneLowSpot(bs, SymmetricCornea(7.8, 1), c1, c2));
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(c2, 0);
    double apical = -1, edge = -1;
    ASSERT_TRUE(ArcadyneClearance(bs, SymmetricCornea(7.8, 1), apical, edge));
    EXPECT_DOUBLE_EQ(apical, 0);
    // Edge clearance: the cornea's sag at the edge less the lens's, which stands 0.1 off
    // its own base sphere.
    EXPECT_NEAR(edge, SphereZ(7.8, 4.8) - (SphereZ(8.0, 4.8) - 0.1), 1e-12);
}

TEST(ArcadyneClearance, CorneaUndefinedAtTheChordFails)
{
    BackSurface bs = Surface(0);
    double apical = -1, edge = -1;
    EXPECT_FALSE(ArcadyneClearance(bs, SymmetricCornea(4.0, 1), apical, edge));
    EXPECT_EQ(apical, -1);
}

TEST(ArcadyneClearance, SteepLensClearsAtItsDeepestPoint)
{
    BackSurface bs = Surface(0);
    bs = BackSurface{};
    ASSERT_TRUE(SetArcadyneBackSurface(bs, 7.5, 8.0, 9.6, 0.1, 0, 0, 0, false, 0));
    const CorneaRecord cornea = SymmetricCornea(7.9, 1);
    double c1 = 0, c2 = 0, apical = 0, edge = 0;
    ASSERT_TRUE(ArcadyneLowSpot(bs, cornea, c1, c2));
    ASSERT_TRUE(ArcadyneClearance(bs, cornea, apical, edge));
    EXPECT_EQ(c1, c2);
    // The low spot is the grid chord where the lens stands deepest over the cornea.
    double best = 0;
    for (int k = 0; k <= 480; ++k) {
        double D = k * 0.02;
        best = std::max(best, Sag(bs, D) - SphereZ(7.9, D / 2));
    }
    EXPECT_GT(best, 0);
    EXPECT_NEAR(apical, best, 1e-12);
    EXPECT_NEAR(Sag(bs, c1) - SphereZ(7.9, c1 / 2), best, 1e-12);
    EXPECT_NEAR(edge, apical + SphereZ(7.9, 4.8) - Sag(bs, 9.6), 1e-12);
}

TEST(RoundToStep01, Table)
{
    struct Case { double in, out; };
    for (Case c : {Case{1.25, 1.30001}, Case{1.24, 1.20001}, Case{-1.27, -1.19999}, Case{0.04, 0.00001},
                   Case{-0.05, 0.00001}, Case{3.0, 3.00001}})
        EXPECT_NEAR(RoundToStep01(c.in), c.out, 1e-12) << c.in;
    EXPECT_THROW(RoundToStep01(400.0), ArithError);
}

TEST(CornealToricity, DioptresBetweenTwoRadii)
{
    double t = -1;
    ASSERT_TRUE(CornealToricity(7.5, 7.8, t));
    EXPECT_NEAR(t, 45.0 - 337.5 / 7.8, 1e-12);
    t = -1;
    EXPECT_FALSE(CornealToricity(0, 7.8, t));
    EXPECT_EQ(t, -1);
}

TEST(ArcadyneBackSag, ToricCodesRebuildOnTheMeridionalRadius)
{
    LensRecord lens;
    lens.design_id = 210;
    lens.is_lens_ok = true;
    lens.back_surface = Surface(1);
    lens.back_surface.r_steep(1) = 7.5;
    BackSurface steep;
    ASSERT_TRUE(SetArcadyneBackSurface(steep, 7.5, 8.0, 9.6, 0.1, 1, 0.3, 0.02, false, 0));
    double s = -1;
    ASSERT_TRUE(BackSagAtXY(lens, 4.6, 0, s));  // along x: r(1)
    EXPECT_NEAR(s, Sag(Surface(1), 9.2), 1e-12);
    ASSERT_TRUE(BackSagAtXY(lens, 0, 4.6, s));  // along y: r_steep(1)
    EXPECT_NEAR(s, Sag(steep, 9.2), 1e-12);
}
