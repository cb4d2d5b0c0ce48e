/*
 * Tests the plain patient-record helpers: finding an exam by id across both eye lists, clearing a
 * record, copying it, and resetting the shared working state. PatientWithExams builds a patient
 * with known exam ids, so each expected list position can be read straight off the list.
 * GetExamByID reports the position through the global ExamListPosition, so tests set that to some
 * other value first to show it is written.
 */
#include "common/PatientRecord.h"
#include "common/WorkingState.h"

#include <gtest/gtest.h>

namespace
{
// An exam with only its id and eye set; every other field keeps its default.
ExamRecord Exam(int32_t id, bool left)
{
    ExamRecord e;
    e.id = id;
    e.IsLeftEye = left;
    return e;
}

// Two left exams (ids 4, 9) and three right exams (ids 5, 7, 12).
PatientRecord PatientWithExams()
{
    PatientRecord p;
    p.id = 3;
    for (int32_t id : {4, 9})
        p.LeftExams.Add(Exam(id, true));
    for (int32_t id : {5, 7, 12})
        p.RightExams.Add(Exam(id, false));
    p.LeftExamCount = 2;
    p.RightExamCount = 3;
    return p;
}
} // namespace

TEST(GetExamByID, FindsByIdInEitherListAndSetsPosition)
{
    const PatientRecord p = PatientWithExams();
    struct Case
    {
        int32_t id;
        bool left;
        int position;
    };
    // Positions count from 1 within the exam's own eye list: id 9 is the second left exam, so 2,
    // and id 12 the third right exam, so 3.
    for (const Case c : {Case{4, true, 1}, Case{9, true, 2}, Case{7, false, 2}, Case{12, false, 3}}) {
        // Reset before each lookup so a position left by the last case cannot pass for this one.
        ExamListPosition = -1;
        const ExamRecord e = GetExamByID(p, c.id);
        EXPECT_EQ(e.id, c.id);
        EXPECT_EQ(e.IsLeftEye, c.left);
        EXPECT_EQ(ExamListPosition, c.position) << c.id;
    }
}

TEST(GetExamByID, UnknownIdGivesEmptyExamAndPositionZero)
{
    const PatientRecord p = PatientWithExams();
    ExamListPosition = 2;
    const ExamRecord e = GetExamByID(p, 99);
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(ExamListPosition, 0);
}

TEST(GetExamByID, AcceptsTheIdAsDecimalText)
{
    const PatientRecord p = PatientWithExams();
    EXPECT_EQ(GetExamByID(p, std::string("7")).id, 7);
    EXPECT_EQ(ExamListPosition, 2);
    // Text that is not a decimal number finds nothing and, like an unknown id, sets the position
    // to 0.
    EXPECT_EQ(GetExamByID(p, std::string("x")).id, 0);
    EXPECT_EQ(ExamListPosition, 0);
}

TEST(ClearPatient, KeepsWorkLensAndEmptiesTheRest)
{
    PatientRecord p = PatientWithExams();
    p.WorkLens.id = 21;
    p.WorkLens.design = "Velora";
    p.rt_hvid = 11.8;
    p.lt_hvid = 12.0;
    p.LastName = "O'Brien";
    p.IsMale = true;
    p.CurrentLeftExam = 2;
    Date::Make(1970, 5, 6, 0, 0, 0, p.DOB);

    ClearPatient(p);

    // The work lens is the one part ClearPatient leaves as it was.
    EXPECT_EQ(p.WorkLens.id, 21);
    EXPECT_EQ(p.WorkLens.design.Trimmed(), "Velora");
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.rt_hvid, 0.0);
    EXPECT_EQ(p.lt_hvid, 0.0);
    EXPECT_TRUE(p.LastName.empty());
    EXPECT_FALSE(p.IsMale);
    EXPECT_EQ(p.CurrentLeftExam, 0);
    EXPECT_EQ(p.LeftExams.Count(), 0);
    EXPECT_EQ(p.RightExams.Count(), 0);
    EXPECT_TRUE(p.DOB.IsNotGiven());
    EXPECT_TRUE(p.OriginalDate.IsNotGiven());
}

TEST(PatientRecord, CopiesExamListsWhole)
{
    PatientRecord a = PatientWithExams();
    // A lens reference nested two levels deep; changing it in a after the copy must leave b alone.
    a.LeftExams(1).LensRefs.Add(LensRef{31, 4, "31"});
    PatientRecord b = a;
    a.LeftExams(1).LensRefs(1).LensID = 0;
    a.RightExams.Clear();
    EXPECT_EQ(b.LeftExams(1).LensRefs(1).LensID, 31);
    EXPECT_EQ(b.RightExams.Count(), 3);
}

TEST(WorkingState, ResetEmptiesCurrentPatientAndExam)
{
    CurrentPatient = PatientWithExams();
    CurrentExam = Exam(5, false);
    // ResetWorkingState also empties the exam files folder.
    ExamFilesDir = "/tmp/x_ExamFiles";
    ResetWorkingState();
    EXPECT_EQ(CurrentPatient.id, 0);
    EXPECT_EQ(CurrentPatient.LeftExams.Count(), 0);
    EXPECT_EQ(CurrentExam.id, 0);
    EXPECT_TRUE(ExamFilesDir.empty());
}
