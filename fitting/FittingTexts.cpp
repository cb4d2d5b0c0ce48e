#include "fitting/FittingTexts.h"

#include "common/Date.h"
#include "common/FixedText.h"
#include "common/NumberFormat.h"

std::string PatientNameText(const PatientRecord& patient)
{
    return TrimBlanks(patient.FirstName) + " " + TrimBlanks(patient.LastName);
}

std::string ExamLabelText(const ExamRecord& exam)
{
    return std::string(exam.IsLeftEye ? "Left Eye, Exam date: " : "Right Eye, Exam date: ") +
           FormatDate(exam.date, "dd-mmm-yy");
}

namespace {

std::string AtAxis(double axis)
{
    return " @ " + Format(axis, "##0") + "\u00B0";
}

} // namespace

SimKTexts MakeSimKTexts(const ExamRecord& exam, const FinalSimKRecord& k)
{
    double steepAxis = k.FlatAxis + 90;
    if (steepAxis > 180)
        steepAxis -= 180;
    SimKTexts t;
    t.Style = TrimBlanks(exam.Topographer);
    t.Flat = Format(k.FlatR0, "##0.00") + AtAxis(k.FlatAxis);
    t.Steep = Format(k.SteepR0, "##0.00") + AtAxis(steepAxis);
    t.FlatP = Format(k.FlatP, "#0.000") + AtAxis(k.FlatAxis);
    t.SteepP = Format(k.SteepP, "#0.000") + AtAxis(steepAxis);
    t.FlatE = k.FlatEValid ? Format(k.FlatE, "#0.000") + AtAxis(k.FlatAxis) : "-----";
    t.SteepE = k.SteepEValid ? Format(k.SteepE, "#0.000") + AtAxis(steepAxis) : "-----";
    t.Tilt = t.Style == "Manual" ? "-" : Format(k.TiltDegrees, "##0.0") + "\u00B0";
    return t;
}

std::string PowerText(double dioptres)
{
    return Format(dioptres, " +#0.00 ; -#0.00 ; #0 ");
}
