#include "fitting/FittingTexts.h"

#include "common/Date.h"
#include "common/FixedText.h"
#include "common/NumberFormat.h"
#include "engine/Prescriptions.h"

#include <cmath>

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

EyePrescription EyePrescriptionOf(const PatientRecord& p, bool left)
{
    EyePrescription e;
    e.RxSph = left ? p.lt_sph_pwr : p.rt_sph_pwr;
    e.RxCyl = left ? p.lt_cyl_pwr : p.rt_cyl_pwr;
    e.RxAxis = left ? p.lt_axis : p.rt_axis;
    e.RxBVD = left ? p.lt_bvd : p.rt_bvd;
    e.ReadingAdd = left ? p.lt_reading_add : p.rt_reading_add;
    GetOcularRx(e.RxSph, e.RxCyl, e.RxAxis, e.RxBVD, e.OcSph, e.OcCyl, e.OcAxis);
    if (std::fabs(e.RxSph) < 0.001)
        e.RxSph = 0.001;
    return e;
}

PrescriptionTexts MakePrescriptionTexts(const PatientRecord& patient, const ExamRecord& exam, const EyePrescription& rx)
{
    PrescriptionTexts t;
    t.PxName = PatientNameText(patient);
    t.Exam = ExamLabelText(exam);
    t.RxSph = PowerText(rx.RxSph);
    t.RxCyl = PowerText(rx.RxCyl);
    t.RxAxis = Format(rx.RxAxis, "##0.0 ");
    t.BVD = Format(rx.RxBVD, "##0.0 ");
    t.OcSph = PowerText(rx.OcSph);
    t.OcCyl = PowerText(rx.OcCyl);
    t.OcAxis = Format(rx.OcAxis, " ##0 ");
    return t;
}
