#pragma once

// Builders and independent formulas the engine tests share. The formulas are written out
// here, apart from the engine's own, so that the tests check the engine against them.

#include "common/BackSurface.h"
#include "common/CorneaRecord.h"
#include "common/Date.h"
#include "common/LensRecord.h"
#include "common/SpecRx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

// A 1-based list from its first values; the rest stay 0.
inline List10 ListOf(std::initializer_list<double> values)
{
    List10 l;
    int i = 1;
    for (double v : values)
        l(i++) = v;
    return l;
}

// Sag of a sphere of radius R at semi-chord y, straight from Pythagoras.
inline double SphereZ(double R, double y)
{
    return R - std::sqrt(R * R - y * y);
}

// Sag of a sphere of radius R over the chord diameter c.
inline double SphereSagAt(double R, double c)
{
    return SphereZ(R, c / 2);
}

// Conic sag written as (R - sqrt(R^2 - p y^2)) / p, the other form of the formula.
inline double ConicZ(double R, double p, double y)
{
    return (R - std::sqrt(R * R - p * y * y)) / p;
}

// A set cornea: apical radii (mm) and shape factors p of both meridians, flat axis (deg).
inline CorneaRecord ConicCornea(double flat, double pFlat, double steep, double pSteep, double flatAxis = 0)
{
    CorneaRecord c;
    c.R0Flat = flat;
    c.PFlat = pFlat;
    c.R0Steep = steep;
    c.PSteep = pSteep;
    c.FlatAxis = flatAxis;
    c.IsSet = true;
    return c;
}

// A set cornea with its apical radii only (p 0, flat axis 0).
inline CorneaRecord Cornea(double flat, double steep)
{
    return ConicCornea(flat, 0, steep, 0);
}

// A set rotationally symmetric cornea.
inline CorneaRecord SymmetricCornea(double r0, double p)
{
    return ConicCornea(r0, p, r0, p);
}

// A set spectacle prescription.
inline SpecRx Rx(double sph, double cyl, double axis, double bvd)
{
    SpecRx rx;
    rx.IsSet = true;
    rx.Sph = sph;
    rx.Cyl = cyl;
    rx.Axis = axis;
    rx.BVD = bvd;
    return rx;
}

// A back surface of zones r(1..n) to diameters d(1..n); p and the rest stay 0.
inline BackSurface ZoneBack(std::initializer_list<double> r, std::initializer_list<double> d)
{
    BackSurface bs;
    bs.n = static_cast<int32_t>(r.size());
    bs.r = ListOf(r);
    bs.d = ListOf(d);
    return bs;
}

// Sag of spherical zones r(1..n) to diameters d(1..n) at chord c, each joined to the one
// inside it, written out zone by zone.
inline double ZonesSagAt(const List10& r, const List10& d, int n, double c)
{
    double sag = SphereSagAt(r(1), std::fmin(c, d(1)));
    for (int i = 2; i <= n && c > d(i - 1); ++i)
        sag += SphereSagAt(r(i), std::fmin(c, d(i))) - SphereSagAt(r(i), d(i - 1));
    return sag;
}

// Thickness at the edge: back sag + tc - two-zone front sag, both at the back's d(n).
inline double EdgeThickness(const LensRecord& lens)
{
    const BackSurface& bs = lens.back_surface;
    const FrontSurface& fs = lens.front_surface;
    const double td = bs.d(bs.n);
    return ZonesSagAt(bs.r, bs.d, bs.n, td) + lens.tc - ZonesSagAt(fs.ra, fs.da, 2, td);
}

// Front radius of a lens of index n over back radius r with back vertex power F and centre
// thickness tc: 1000 (n - 1) / (1000 (n - 1) / r + F) + tc / 3.
inline double FrontOpticRadius(double n, double r, double F, double tc)
{
    double a = 1000 * (n - 1);
    return a / (a / r + F) + tc / 3;
}

// A cleared lens as the quick fits pass it: only the rigid material (index 1.49).
inline LensRecord ClearedLens()
{
    LensRecord lens;
    lens.mat_id = 3;
    lens.rigid_material.ref_index = 1.49;
    return lens;
}

// The lens stamp common to the rigid setters.
inline void ExpectRigidStamp(const LensRecord& lens, LensDesignCode code, const std::string& name,
                             const std::string& supplier, const std::string& engrave)
{
    EXPECT_EQ(lens.design_id, code);
    EXPECT_EQ(lens.design, name);
    EXPECT_EQ(lens.range_name, name);
    EXPECT_EQ(lens.supplier, supplier);
    EXPECT_EQ(lens.engrave, engrave);
    EXPECT_EQ(lens.cl_type, "Rigid");
    EXPECT_TRUE(lens.is_rigid_lens);
    EXPECT_DOUBLE_EQ(lens.edge_rad, 0.06);
    EXPECT_TRUE(lens.general_ok);
    EXPECT_TRUE(lens.is_lens_ok);
    EXPECT_FALSE(lens.date_fitted.IsNotGiven());
}

// blend_descript: the prefix and the design time "dd mmm yy hh:mm:ss", which is
// date_fitted itself unless date_fitted keeps the day only.
inline void ExpectDesignTime(const LensRecord& lens, const std::string& prefix, bool dayOnly = false)
{
    const std::string text = lens.blend_descript.Trimmed();
    ASSERT_EQ(text.size(), prefix.size() + 18) << text;
    if (dayOnly) {
        EXPECT_EQ(text.substr(0, prefix.size() + 9), prefix + FormatDate(lens.date_fitted, "dd mmm yy"));
        EXPECT_TRUE(lens.date_fitted.IsMidnight());
    } else {
        EXPECT_EQ(text, prefix + FormatDate(lens.date_fitted, "dd mmm yy hh:mm:ss"));
    }
}
