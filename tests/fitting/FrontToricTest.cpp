/*
 * Checks the front-toric alert state. StartFrontToricAlert sets Required for any cylinder of
 * magnitude 2.00 or more, of either sign, and clears Accepted and Reserved. FinishFrontToricAlert
 * sets Accepted for option 0 and clears it for option 1.
 */
#include "common/FrontToric.h"

#include <gtest/gtest.h>

TEST(FrontToric, RequiredAboveTwoDioptresWhateverTheSign)
{
    const struct { double cyl; bool required; } cases[] = {{-2.00, true}, {2.00, true}, {-1.75, false}, {0, false},
                                                           {-1.999, false}};
    for (const auto& c : cases) {
        // All three flags are set first, so each case shows that Start clears them.
        FrontToric = {true, true, true};
        StartFrontToricAlert(c.cyl);
        EXPECT_EQ(FrontToric.Required, c.required) << c.cyl;
        EXPECT_FALSE(FrontToric.Accepted);
        EXPECT_FALSE(FrontToric.Reserved);
    }
}

TEST(FrontToric, OptionOneClearsAccepted)
{
    StartFrontToricAlert(-3);
    FinishFrontToricAlert(0);
    EXPECT_TRUE(FrontToric.Accepted);
    FinishFrontToricAlert(1);
    EXPECT_FALSE(FrontToric.Accepted);
    EXPECT_TRUE(FrontToric.Required);
}
