/*
 * Checks that lens records start blank, copy deeply, and index their zone lists from 1 with range
 * checks, and that ResetWorkingState returns the shared globals set here to their start values.
 */
#include "common/CorneaRecord.h"
#include "common/LensRecord.h"
#include "common/WorkingState.h"

#include <gtest/gtest.h>

TEST(LensRecord, StartsEmpty)
{
    LensRecord lens;
    EXPECT_EQ(lens.id, 0);
    EXPECT_TRUE(lens.design.IsBlank());
    EXPECT_FALSE(lens.is_lens_ok);
    EXPECT_EQ(lens.back_surface.r(10), 0.0);
    EXPECT_EQ(lens.rigid_material.ref_index, 0.0);
    EXPECT_TRUE(lens.date_fitted.IsNotGiven());
}

TEST(LensRecord, CopiesWhole)
{
    LensRecord a;
    a.id = 17;
    a.design = "Velora";
    a.back_surface.n = 5;
    a.back_surface.r(5) = 9.1;
    a.front_surface.ta_steep(2) = 0.12;
    a.rigid_material.ref_index = 1.47;
    a.rigid_material.Tint(10) = "Blue";
    a.soft_material.wet_ref_index = 1.40;
    a.comments = "note";

    // The source is changed after the copy, which shows that the copy holds its own arrays and
    // text rather than sharing them.
    LensRecord b = a;
    a.back_surface.r(5) = 1.0;
    a.design = "Other";
    a.rigid_material.Tint(10) = "Green";

    EXPECT_EQ(b.id, 17);
    EXPECT_EQ(b.design.Trimmed(), "Velora");
    EXPECT_EQ(b.back_surface.r(5), 9.1);
    EXPECT_EQ(b.front_surface.ta_steep(2), 0.12);
    EXPECT_EQ(b.rigid_material.tint10.Trimmed(), "Blue");
    EXPECT_EQ(b.soft_material.wet_ref_index, 1.40);
    EXPECT_EQ(b.comments.Trimmed(), "note");
}

TEST(LensRecord, ZoneListsAreOneBasedAndChecked)
{
    BackSurface s;
    s.d(1) = 6.0;
    // Zone accessors take a 1-based index: d(1) is stored in v[0], and 0 or 11 throws ArithError.
    EXPECT_EQ(s.d.v[0], 6.0);
    EXPECT_THROW(s.d(0), ArithError);
    EXPECT_THROW(s.d(11), ArithError);
    RigidMat m;
    // Tint follows the same 1 to 10 rule as the zone lists.
    EXPECT_THROW(m.Tint(11), ArithError);
}

TEST(WorkingState, ResetPutsEverythingBack)
{
    CurrentLens.design_id = 400;
    FinalSimK.FlatR0 = 7.8;
    FinalSimK.Topographer = "Medmont";
    InstrumentSimK.FlatP = 0.8;
    OcularRx.Left.Sph = -2;
    ChordDiameter = 8;
    RigidMatList.Add(RigidMatSimple{});
    ResetWorkingState();
    EXPECT_EQ(CurrentLens.design_id, 0);
    EXPECT_EQ(FinalSimK.FlatR0, 0.0);
    EXPECT_TRUE(FinalSimK.Topographer.IsBlank());
    EXPECT_EQ(InstrumentSimK.FlatP, 0.0);
    EXPECT_EQ(OcularRx.Left.Sph, 0.0);
    // ChordDiameter goes back to 6, not 0, so the reset restores default values rather than just
    // zeroing.
    EXPECT_EQ(ChordDiameter, 6.0);
    EXPECT_EQ(RigidMatList.Count(), 0);
}
