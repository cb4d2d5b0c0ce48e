/*
 * Checks how FinaliseSimK builds FinalSimK from InstrumentSimK and CurrentExam according to the
 * topographer name. Medmont takes radii, axis and eccentricities from the instrument record.
 * Keratron mixes the instrument's radii with the exam's p values. Manual takes the exam's values.
 * An unrecognised name, matched case-sensitively, shows one message.
 */
#include "TopographyTestSupport.h"
#include "import/formats/InstrumentSimK.h"

#include <cmath>

using SimK = TopographyTest;

TEST_F(SimK, MedmontTakesTheInstrumentsEccentricities)
{
    // Fields in order are flat and steep R0, flat axis, steep and flat eccentricity, then steep
    // and flat p. With p = 1 - e², e 0.5 gives 0.75 and e 0.4 gives 0.84.
    InstrumentSimK = {7.8, 7.6, 12, 0.4, 0.5, 0, 0};
    FinaliseSimK("Medmont");
    EXPECT_EQ(FinalSimK.FlatR0, 7.8);
    EXPECT_EQ(FinalSimK.SteepR0, 7.6);
    EXPECT_EQ(FinalSimK.FlatAxis, 12);
    EXPECT_NEAR(FinalSimK.FlatP, 0.75, 1e-12);
    EXPECT_NEAR(FinalSimK.SteepP, 0.84, 1e-12);
    EXPECT_EQ(FinalSimK.FlatE, 0.5);
    EXPECT_TRUE(FinalSimK.FlatEValid && FinalSimK.SteepEValid);
    // A negative eccentricity gives the p of its magnitude.
    InstrumentSimK.FlatE = -0.5;
    FinaliseSimK("Medmont");
    EXPECT_NEAR(FinalSimK.FlatP, 0.75, 1e-12);
}

TEST_F(SimK, EccentricityRuleByTopographer)
{
    // Oculus takes the p values (steep 1.2, flat 1.0). A flat p of 1 gives e 0, while a steep p of
    // 1.2, above 1, gives e 0 marked invalid.
    InstrumentSimK = {7.8, 7.6, 12, 0, 0, 1.2, 1.0};
    FinaliseSimK("Oculus");
    EXPECT_EQ(FinalSimK.FlatP, 1.0);
    EXPECT_EQ(FinalSimK.FlatE, 0);
    EXPECT_TRUE(FinalSimK.FlatEValid);
    EXPECT_EQ(FinalSimK.SteepE, 0);
    EXPECT_FALSE(FinalSimK.SteepEValid);

    CurrentExam.R0Flat = 7.7;
    CurrentExam.R0Steep = 7.5;
    CurrentExam.FlatAxis = 90;
    CurrentExam.PFlat = 0.75;
    CurrentExam.PSteep = 0.84;
    // Keratron keeps the instrument's flat R0 of 7.8 but the exam's p: a steep p of 0.84 gives e =
    // sqrt(1 - 0.84) = 0.4.
    FinaliseSimK("Keratron");
    EXPECT_EQ(FinalSimK.FlatR0, 7.8);
    EXPECT_EQ(FinalSimK.FlatP, 0.75);
    EXPECT_NEAR(FinalSimK.SteepE, 0.4, 1e-12);
    FinaliseSimK("Manual");
    EXPECT_EQ(FinalSimK.FlatR0, 7.7);
    EXPECT_EQ(FinalSimK.FlatAxis, 90);
    EXPECT_TRUE(ui.messages.empty());

    // The lowercase name is not recognised. After the message, the final record holds flat R0 7.8
    // from the instrument and flat p 0.75 from the exam.
    FinaliseSimK("medmont");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Unknown Topographer in FinaliseSimK");
    EXPECT_EQ(FinalSimK.FlatR0, 7.8);
    EXPECT_EQ(FinalSimK.FlatP, 0.75);
}
