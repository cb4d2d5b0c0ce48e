/*
 * Checks that SetCornea fills a CorneaRecord from the global simulated K of the last analysis,
 * field by field, and marks it set. A second call yields the same values, so reading does not
 * consume the analysis. Working state is reset before and after each test so the globals start
 * empty.
 */
#include "common/WorkingState.h"
#include "engine/Cornea.h"

#include <gtest/gtest.h>


class SetCorneaTest : public ::testing::Test
{
protected:
    // Reset on both sides so values written to FinalSimK never leak into another test.
    void SetUp() override { ResetWorkingState(); }
    void TearDown() override { ResetWorkingState(); }
};

TEST_F(SetCorneaTest, CopiesTheSimulatedKOfTheLastAnalysis)
{
    FinalSimK.FlatR0 = 7.85;
    FinalSimK.FlatP = 0.8;
    FinalSimK.FlatE = 0.4472;
    FinalSimK.FlatEValid = true;
    FinalSimK.SteepR0 = 7.6;
    FinalSimK.SteepP = 1.2;
    FinalSimK.SteepE = 0;
    // The steep e of 0 is copied even though it is flagged invalid.
    FinalSimK.SteepEValid = false;
    FinalSimK.FlatAxis = 175;
    FinalSimK.TiltDegrees = 3;
    FinalSimK.Topographer = "Medmont";

    CorneaRecord c;
    ASSERT_TRUE(SetCornea(c));
    EXPECT_EQ(c.R0Flat, 7.85);
    EXPECT_EQ(c.PFlat, 0.8);
    EXPECT_EQ(c.EFlat, 0.4472);
    EXPECT_TRUE(c.FlatEValid);
    EXPECT_EQ(c.R0Steep, 7.6);
    EXPECT_EQ(c.PSteep, 1.2);
    EXPECT_EQ(c.ESteep, 0);
    EXPECT_EQ(c.FlatAxis, 175);
    EXPECT_EQ(c.Topographer.Trimmed(), "Medmont");
    EXPECT_TRUE(c.IsSet);

    CorneaRecord again;
    // Repeating the call without changing FinalSimK must give an identical record.
    ASSERT_TRUE(SetCornea(again));
    EXPECT_EQ(again.R0Flat, c.R0Flat);
    EXPECT_EQ(again.PFlat, c.PFlat);
    EXPECT_EQ(again.EFlat, c.EFlat);
    EXPECT_EQ(again.FlatEValid, c.FlatEValid);
    EXPECT_EQ(again.R0Steep, c.R0Steep);
    EXPECT_EQ(again.PSteep, c.PSteep);
    EXPECT_EQ(again.ESteep, c.ESteep);
    EXPECT_EQ(again.FlatAxis, c.FlatAxis);
    EXPECT_EQ(again.Topographer, c.Topographer);
    EXPECT_EQ(again.IsSet, c.IsSet);
}

TEST_F(SetCorneaTest, IsSetEvenWithNoAnalysis)
{
    CorneaRecord c;
    // With no analysis the call still succeeds and marks the record set, leaving the radius at 0
    // and the topographer blank.
    ASSERT_TRUE(SetCornea(c));
    EXPECT_TRUE(c.IsSet);
    EXPECT_EQ(c.R0Flat, 0);
    EXPECT_TRUE(c.Topographer.IsBlank());
}
