#include "mainwindow/TopBar.h"

#include "common/Date.h"
#include "common/FixedText.h"
#include "common/WorkingState.h"

namespace {

std::string PatientPart()
{
    return TrimBlanks(TrimBlanks(CurrentPatient.FirstName) + " " + TrimBlanks(CurrentPatient.LastName));
}

std::string ExamPart()
{
    // A blank after the colon, as the other windows write it: the date must not run into the word.
    const std::string eye = CurrentExam.IsLeftEye ? "Left Eye, Exam date: " : "Right Eye, Exam date: ";
    return TrimBlanks(eye + FormatDate(CurrentExam.date, "dd-mmm-yy"));
}

std::string LensPart()
{
    return TrimBlanks(CurrentLens.design.Trimmed() + " / " + FormatDate(CurrentLens.date_fitted, "dd-mmm-yy"));
}

} // namespace

std::string TopBarText(int16_t mode)
{
    switch (mode) {
    case 2: return PatientPart() + " | " + ExamPart();
    case 3: return PatientPart() + " | " + ExamPart() + " | " + LensPart();
    default: return {};
    }
}
