/*
 * Turns patient, exam, prescription and simulated K records into the strings the fitting windows
 * show, all through Format pictures. MakeSimKTexts and ModeSimKTexts share AtAxis and SteepAxisOf,
 * so each steep value carries the same derived axis. EyePrescriptionOf also works out the ocular
 * prescription that MakePrescriptionTexts then formats.
 */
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

// The flat axis + 90, less 180 above 180.
double SteepAxisOf(double flatAxis)
{
    const double steep = flatAxis + 90;
    // Only values above 180 wrap: a flat axis of 100 gives 190, shown as 10, while 90 gives 180
    // and stays 180.
    return steep > 180 ? steep - 180 : steep;
}

} // namespace

SimKTexts MakeSimKTexts(const ExamRecord& exam, const FinalSimKRecord& k)
{
    const double steepAxis = SteepAxisOf(k.FlatAxis);
    SimKTexts t;
    t.Style = TrimBlanks(exam.Topographer);
    t.Flat = Format(k.FlatR0, "##0.00") + AtAxis(k.FlatAxis);
    t.Steep = Format(k.SteepR0, "##0.00") + AtAxis(steepAxis);
    t.FlatP = Format(k.FlatP, "#0.000") + AtAxis(k.FlatAxis);
    t.SteepP = Format(k.SteepP, "#0.000") + AtAxis(steepAxis);
    // An e that the record marks invalid shows dashes; p has no such flag and is always formatted.
    t.FlatE = k.FlatEValid ? Format(k.FlatE, "#0.000") + AtAxis(k.FlatAxis) : "-----";
    t.SteepE = k.SteepEValid ? Format(k.SteepE, "#0.000") + AtAxis(steepAxis) : "-----";
    // Compared after trimming, so padded topographer names still match "Manual".
    t.Tilt = t.Style == "Manual" ? "-" : Format(k.TiltDegrees, "##0.0") + "\u00B0";
    return t;
}

std::optional<SimKTexts> ModeSimKTexts(int32_t mode, const ExamRecord& exam, const InstrumentSimKRecord& k)
{
    double flatR0 = k.FlatR0, steepR0 = k.SteepR0, axis = k.FlatAxis;
    // Mode 1 keeps these defaults: e 0.45 with p 0.7975, which is 1 - 0.45².
    double flatE = 0.45, steepE = 0.45, flatP = 0.7975, steepP = 0.7975;
    SimKTexts t;
    switch (mode) {
    case 1:
        t.Style = "r0 = Source, e = Median";
        break;
    case 2:
        t.Style = "r0, e = Source";
        flatE = k.FlatE;
        steepE = k.SteepE;
        // p is worked out from the instrument's e, so an e of 0.5 gives a p of 0.75.
        flatP = 1 - flatE * flatE;
        steepP = 1 - steepE * steepE;
        break;
    case 3:
        t.Style = "r0, e = Calculated";
        flatR0 = exam.R0Flat;
        steepR0 = exam.R0Steep;
        axis = exam.FlatAxis;
        flatP = exam.PFlat;
        steepP = exam.PSteep;
        break;
    default:
        return std::nullopt;
    }
    const double steepAxis = SteepAxisOf(axis);
    auto eText = [mode](double e, double p, double at) {
        if (mode == 3) {
            // Mode 3 derives e from p, so a p of 0.64 gives an e of 0.6. !(p < 1) also catches
            // NaN, so sqrt never gets a negative or NaN argument.
            if (!(p < 1))
                return std::string("UNDEFINED");
            e = std::sqrt(1 - p);
        }
        return Format(e, "#0.000") + AtAxis(at);
    };
    t.Flat = Format(flatR0, "##0.00") + AtAxis(axis);
    t.Steep = Format(steepR0, "##0.00") + AtAxis(steepAxis);
    t.FlatP = Format(flatP, "#0.000") + AtAxis(axis);
    t.SteepP = Format(steepP, "#0.000") + AtAxis(steepAxis);
    t.FlatE = eText(flatE, flatP, axis);
    t.SteepE = eText(steepE, steepP, steepAxis);
    return t;
}

std::string PowerText(double dioptres)
{
    return Format(dioptres, " +#0.00 ; -#0.00 ; #0 ");
}

EyePrescription EyePrescriptionOf(const PatientRecord& p, bool left)
{
    EyePrescription e;
    e.dblRxSph = left ? p.lt_sph_pwr : p.rt_sph_pwr;
    e.dblRxCyl = left ? p.lt_cyl_pwr : p.rt_cyl_pwr;
    e.dblRxAxis = left ? p.lt_axis : p.rt_axis;
    e.dblRxBVD = left ? p.lt_bvd : p.rt_bvd;
    e.dblReadingAdd = left ? p.lt_reading_add : p.rt_reading_add;
    // The ocular prescription is worked out from the raw sphere, before the clamp below changes
    // it.
    GetOcularRx(e.dblRxSph, e.dblRxCyl, e.dblRxAxis, e.dblRxBVD, e.dblOcSph, e.dblOcCyl, e.dblOcAxis);
    // Near-zero negative spheres such as -0.0005 also become +0.001.
    if (std::fabs(e.dblRxSph) < 0.001)
        e.dblRxSph = 0.001;
    return e;
}

PrescriptionTexts MakePrescriptionTexts(const PatientRecord& patient, const ExamRecord& exam, const EyePrescription& rx)
{
    PrescriptionTexts t;
    t.PxName = PatientNameText(patient);
    t.Exam = ExamLabelText(exam);
    t.RxSph = PowerText(rx.dblRxSph);
    t.RxCyl = PowerText(rx.dblRxCyl);
    t.RxAxis = Format(rx.dblRxAxis, "##0.0 ");
    t.BVD = Format(rx.dblRxBVD, "##0.0 ");
    t.OcSph = PowerText(rx.dblOcSph);
    t.OcCyl = PowerText(rx.dblOcCyl);
    t.OcAxis = Format(rx.dblOcAxis, " ##0 ");
    return t;
}
