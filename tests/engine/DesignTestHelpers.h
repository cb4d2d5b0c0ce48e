#pragma once

#include "common/Date.h"
#include "common/LensRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Sag of a sphere of radius R over the chord diameter c.
inline double SphereSagAt(double R, double c)
{
    return R - std::sqrt(R * R - c * c / 4);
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
