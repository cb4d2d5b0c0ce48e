#pragma once

#include "common/ExamRecord.h"
#include "common/FinalSimK.h"
#include "common/InstrumentSimK.h"
#include "common/PatientRecord.h"

#include <cstdint>
#include <optional>
#include <string>

// The patient, exam and simulated K texts the fitting windows show.

// Trimmed first name, a blank, trimmed last name.
std::string PatientNameText(const PatientRecord& patient);

// "Left Eye, Exam date: " or "Right Eye, Exam date: " and the exam date as "dd-mmm-yy".
std::string ExamLabelText(const ExamRecord& exam);

// The "Topographer", "Sim K", "Eccentricity", "p-Values" and "Calculated Tilt" rows. The
// steep axis is the flat axis + 90, less 180 above 180; an e not valid shows "-----";
// the tilt shows "-" for a typed ("Manual") exam.
struct SimKTexts
{
    std::string Style;
    std::string Flat, Steep;
    std::string FlatE, SteepE;
    std::string FlatP, SteepP;
    std::string Tilt;
};
SimKTexts MakeSimKTexts(const ExamRecord& exam, const FinalSimKRecord& simK);

// The simulated K rows as the cornea model mode (CornealModelMode) sees them, Style holding
// the mode's caption and Tilt left empty: 1 "r0 = Source, e = Median" (the instrument's
// radii and axis, e 0.45 and p 0.7975), 2 "r0, e = Source" (the instrument's radii, axis
// and e, p = 1 - e^2), 3 "r0, e = Calculated" (the exam's radii, axis and p, e = sqrt(1 - p),
// "UNDEFINED" for p of 1 or more). No texts for any other mode.
std::optional<SimKTexts> ModeSimKTexts(int32_t mode, const ExamRecord& exam, const InstrumentSimKRecord& instrument);

// Spectacle and ocular powers as the windows show them: " +#0.00 ; -#0.00 ; #0 ".
std::string PowerText(double dioptres);

// The exam eye's spectacle prescription and reading addition from the patient (a sphere
// below 0.001 D in magnitude held as 0.001, so plano shows through the plus section) and
// its ocular prescription worked out from them.
struct EyePrescription
{
    double dblRxSph = 0, dblRxCyl = 0, dblRxAxis = 0, dblRxBVD = 0, dblReadingAdd = 0;
    double dblOcSph = 0, dblOcCyl = 0, dblOcAxis = 0;
};
EyePrescription EyePrescriptionOf(const PatientRecord& patient, bool leftEye);

// What the fitting windows show of the patient, the eye and its prescriptions.
struct PrescriptionTexts
{
    std::string PxName, Exam, RxSph, RxCyl, RxAxis, BVD, OcSph, OcCyl, OcAxis;
};
PrescriptionTexts MakePrescriptionTexts(const PatientRecord& patient, const ExamRecord& exam,
                                        const EyePrescription& rx);
