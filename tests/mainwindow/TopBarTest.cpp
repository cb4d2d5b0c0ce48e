/*
 * Checks the top bar text built from the shared working patient, exam and lens for each display
 * mode. SetUp fills that working state with padded names, a left-eye exam and a fitted lens, and
 * TearDown resets it so no test leaves state behind for the next. Mode 2 gives the patient, the
 * eye and the exam date; mode 3 adds the lens design and fitting date; every other mode gives an
 * empty text.
 */
#include "common/WorkingState.h"
#include "mainwindow/TopBar.h"

#include <gtest/gtest.h>

namespace {

// Builds a Date for the fixture; if Date::Make rejects the values the test is marked failed, but
// out is returned as Make left it.
Date Day(int y, int m, int d, int hh = 0, int mm = 0)
{
    Date out;
    EXPECT_TRUE(Date::Make(y, m, d, hh, mm, 0, out));
    return out;
}

class TopBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetWorkingState();
        // The blanks around both names show that the bar trims them, so the expected text reads
        // "Anna Berg".
        CurrentPatient.FirstName = "  Anna ";
        CurrentPatient.LastName = "Berg  ";
        CurrentExam.IsLeftEye = true;
        CurrentExam.date = Day(2011, 2, 3, 14, 20);
        CurrentLens.design = "Velora Ultra";
        CurrentLens.date_fitted = Day(2012, 11, 30);
    }
    void TearDown() override { ResetWorkingState(); }
};

} // namespace

TEST_F(TopBar, ModeTwoIsPatientThenEyeAndExamDateWithoutBlankAfterColon)
{
    EXPECT_EQ(TopBarText(2), "Anna Berg | Left Eye, Exam date: 03-Feb-11");
    CurrentExam.IsLeftEye = false;
    EXPECT_EQ(TopBarText(2), "Anna Berg | Right Eye, Exam date: 03-Feb-11");
}

TEST_F(TopBar, ModeThreeAppendsTrimmedDesignAndFittingDate)
{
    EXPECT_EQ(TopBarText(3), "Anna Berg | Left Eye, Exam date: 03-Feb-11 | Velora Ultra / 30-Nov-12");
}

TEST_F(TopBar, ModeOneAndEveryOtherModeGiveTheEmptyText)
{
    for (int16_t mode : {int16_t(1), int16_t(0), int16_t(4), int16_t(-2), int16_t(32767)})
        EXPECT_EQ(TopBarText(mode), "") << mode;
}

TEST_F(TopBar, PatientWithOnlyALastNameHasNoLeadingBlank)
{
    CurrentPatient.FirstName.clear();
    EXPECT_EQ(TopBarText(2), "Berg | Left Eye, Exam date: 03-Feb-11");
}
