/*
 * Holds the rules behind typing a patient in by hand: radius and K conversions, p-value and shape
 * factor from eccentricity, axis-direction checks, the eye word, and the two saves. SaveNewPatient
 * and SavePatientEdits run their checks first, each returning before any database work.
 * StoreEyeMembers then copies both eyes into the PatientRecord. WriteAndSave appends one Manual
 * exam per ticked eye and saves through DBSave or DBSaveRenamed. Only after a successful save does
 * it record the exam numbers, set CurrentPatient and show the patient. FieldsFromPatient runs the
 * other way, filling the edit window from a stored patient.
 */
#include "mainwindow/ManualEntryRules.h"

#include "common/FixedText.h"
#include "common/MainWindowLink.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/PatientStore.h"
#include "engine/Prescriptions.h"

#include <cmath>
#include <random>

namespace {

// Caption of the confirmation and "already stored" questions.
const char* const NewPatientTitle = "New Patient Details";

double NextFraction()
{
    // One generator per process, seeded once; each draw in [0, 1) becomes the part of an exam ID
    // after the date.
    static std::mt19937 gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

const char* EyeName(bool left)
{
    return left ? "LEFT EYE" : "RIGHT EYE";
}

// Ticked eyes, right first: true when the user confirmed every conflict of flat meridian
// and spectacle axis.
bool ConfirmDirections(const ManualPatientFields& f)
{
    // Right eye is asked first. An eye is skipped when unticked or when its axes do not conflict.
    for (bool left : {false, true}) {
        const ManualEyeFields& eye = f.Eye(left);
        if (!(left ? f.IncludeLt : f.IncludeRt) || !IsFlatMeridianConflict(eye.AxisSimK, eye.Rx.Axis))
            continue;
        const std::string text = std::string("CONFIRM: ") + EyeName(left) +
                                 ": Conflict in direction of flat meridian / spectacle prescription. Are you "
                                 "sure you have entered the values correctly?";
        // No and Cancel both end the check at once, so the left eye is not asked after the right
        // one is declined.
        if (Ui().MsgBox(text, NewPatientTitle, MsgButtons::YesNoCancel, MsgIcon::Question) != MsgAnswer::Yes)
            return false;
    }
    return true;
}

} // namespace

double KeratometricQuotient(double value)
{
    // A value of 0 gives 0 instead of dividing by zero. For example, 43.25 D gives about 7.803 mm,
    // and 7.80 mm gives about 43.27 D.
    return value == 0 ? 0 : KeratometricIndex / value;
}

bool IsRadiusInRange(double radius)
{
    // Both limits pass: 3.75 and 13.5 mm are in range.
    return radius >= MinRadius && radius <= MaxRadius;
}

double PValueOfE(double e)
{
    // e = 0.45 gives p = 1 - 0.2025 = 0.7975, the start values of ManualEyeFields.
    return 1 - e * e;
}

double ShapeFactorOfE(double e)
{
    return e * e;
}

bool IsAxisNearHorizontal(double axis)
{
    // 0 and exactly 30 or 150 are not near horizontal, but 180 is.
    return (axis > 0 && axis < 30) || (axis > 150 && axis <= 180);
}

bool IsAxisNearVertical(double axis)
{
    return axis > 60 && axis < 120;
}

bool IsFlatMeridianConflict(double flatMeridian, double spectacleAxis)
{
    // Symmetric in its two axes. An axis from 30 to 60 or from 120 to 150 (both ends included)
    // never conflicts with anything.
    return (IsAxisNearHorizontal(spectacleAxis) && IsAxisNearVertical(flatMeridian)) ||
           (IsAxisNearVertical(spectacleAxis) && IsAxisNearHorizontal(flatMeridian));
}

bool IsSteepAboveFlat(double flatRadius, double steepRadius)
{
    // Typed radii are decimal texts: a steep radius typed exactly 0.005 mm above the flat
    // one must pass although its double may lie a hair above the double sum.
    constexpr double Tolerance = 1e-9;
    // Flat 7.80 and steep 7.805 pass (not above). Steep 7.81 is above, since 0.01 > 0.005.
    return steepRadius - flatRadius > 0.005 + Tolerance;
}

// The word is what SaveNewPatient stores in PostCode.
std::string EyeWord(bool right, bool left)
{
    if (right && left)
        return "PAIR";
    if (right)
        return "RIGHTONLY";
    if (left)
        return "LEFTONLY";
    return {};
}

void EyeBoxesOfWord(const std::string& word, bool& right, bool& left)
{
    const std::string w = TrimBlanks(word);
    // Only the exact words untick an eye: "LEFTONLY" clears right, "RIGHTONLY" clears left; empty
    // text or "PAIR" ticks both.
    right = w != "LEFTONLY";
    left = w != "RIGHTONLY";
}

void ManualEyeFields::FlatEChanged()
{
    // Keeps the p-value and shape factor in step with a changed eccentricity.
    PFlat = PValueOfE(FlatE);
    SFFlat = ShapeFactorOfE(FlatE);
}

void ManualEyeFields::SteepEChanged()
{
    PSteep = PValueOfE(SteepE);
    SFSteep = ShapeFactorOfE(SteepE);
}

std::string ManualExamID(const Date& day, double fraction)
{
    std::string number = GeneralNumber(fraction);
    // rfind at position 0 is a prefix test: "0.25" loses its leading zero and becomes ".25".
    if (number.rfind("0.", 0) == 0)
        number.erase(0, 1);
    return ShortDateText(day) + " " + number;
}

ExamRecord MakeManualExam(const ManualEyeFields& eye, bool isLeftEye, const Date& when, double fraction)
{
    // Only the radii, p-values and flat axis go into the exam; eccentricities and the prescription
    // stay in the patient members.
    ExamRecord exam;
    exam.Topographer = "Manual";
    exam.R0Flat = eye.RFlat;
    exam.PFlat = eye.PFlat;
    exam.R0Steep = eye.RSteep;
    exam.PSteep = eye.PSteep;
    exam.IsLeftEye = isLeftEye;
    exam.FlatAxis = eye.AxisSimK;
    exam.date = when;
    exam.strExamID = ManualExamID(when, fraction);
    return exam;
}

ManualPatientFields FieldsFromPatient(const PatientRecord& p)
{
    ManualPatientFields f;
    f.FirstName = TrimBlanks(p.FirstName);
    f.LastName = TrimBlanks(p.LastName);
    f.DOB = p.DOB;
    f.Notes = p.Notes;
    // PostCode carries the eye word written by SaveNewPatient.
    EyeBoxesOfWord(p.PostCode, f.IncludeRt, f.IncludeLt);

    struct Members
    {
        double flat_k, flat_along, steep_k, sph_pwr, cyl_pwr, axis, bvd, reading_add, hvid;
        const OneBasedList<ExamRecord>& exams;
        int32_t count;
    };
    // Index 0 is the right eye and 1 the left, matching the lookup below. The exam lists are bound
    // by reference.
    const Members eyes[2] = {
        {p.rt_flat_k, p.rt_flat_along, p.rt_steep_k, p.rt_sph_pwr, p.rt_cyl_pwr, p.rt_axis, p.rt_bvd,
         p.rt_reading_add, p.rt_hvid, p.RightExams, p.RightExamCount},
        {p.lt_flat_k, p.lt_flat_along, p.lt_steep_k, p.lt_sph_pwr, p.lt_cyl_pwr, p.lt_axis, p.lt_bvd,
         p.lt_reading_add, p.lt_hvid, p.LeftExams, p.LeftExamCount}};
    for (bool left : {false, true}) {
        const Members& m = eyes[left ? 1 : 0];
        ManualEyeFields& eye = f.Eye(left);
        // An in-range radius also recomputes its K. An out-of-range one leaves both the start
        // radius and its K.
        if (IsRadiusInRange(m.flat_k)) {
            eye.RFlat = m.flat_k;
            eye.FlatRadiusChanged();
        }
        if (IsRadiusInRange(m.steep_k)) {
            eye.RSteep = m.steep_k;
            eye.SteepRadiusChanged();
        }
        // Axis and prescription are copied without any range check.
        eye.AxisSimK = m.flat_along;
        eye.Rx = {m.sph_pwr, m.cyl_pwr, m.axis, m.bvd, m.reading_add, m.hvid};
        // Both the stored count and the list must hold an exam; the list is one-based, so 1 is its
        // first.
        if (m.count >= 1 && m.exams.Count() >= 1) {
            const ExamRecord& first = m.exams(1);
            eye.PFlat = first.PFlat;
            eye.PSteep = first.PSteep;
            // For p above 1 the square root would be of a negative number. FlatE and SFFlat then
            // keep their start values while PFlat takes the stored one. Otherwise, p = 0.7975
            // gives e = 0.45.
            if (first.PFlat <= 1) {
                eye.FlatE = std::sqrt(1 - first.PFlat);
                eye.SFFlat = ShapeFactorOfE(eye.FlatE);
            }
            if (first.PSteep <= 1) {
                eye.SteepE = std::sqrt(1 - first.PSteep);
                eye.SFSteep = ShapeFactorOfE(eye.SteepE);
            }
        }
    }
    return f;
}

void StoreEyeMembers(const ManualPatientFields& f, bool minusCylinder, PatientRecord& p)
{
    struct Members
    {
        double &sph_pwr, &cyl_pwr, &axis, &bvd, &reading_add, &hvid, &p_value, &flat_along, &flat_k, &steep_k;
    };
    // Index 0 is the left eye here, the reverse of FieldsFromPatient. Both eyes are written
    // whether ticked or not.
    Members eyes[2] = {{p.lt_sph_pwr, p.lt_cyl_pwr, p.lt_axis, p.lt_bvd, p.lt_reading_add, p.lt_hvid, p.lt_p_value,
                        p.lt_flat_along, p.lt_flat_k, p.lt_steep_k},
                       {p.rt_sph_pwr, p.rt_cyl_pwr, p.rt_axis, p.rt_bvd, p.rt_reading_add, p.rt_hvid, p.rt_p_value,
                        p.rt_flat_along, p.rt_flat_k, p.rt_steep_k}};
    for (bool left : {true, false}) {
        const ManualEyeFields& eye = f.Eye(left);
        Members& m = eyes[left ? 0 : 1];
        m.sph_pwr = eye.Rx.Sph;
        m.cyl_pwr = eye.Rx.Cyl;
        m.axis = eye.Rx.Axis;
        // The raw prescription is written first; the transposition then overwrites all three from
        // the eye's own values, not from the copies.
        if (minusCylinder)
            TransposeToMinusCyl(eye.Rx.Sph, eye.Rx.Cyl, eye.Rx.Axis, m.sph_pwr, m.cyl_pwr, m.axis);
        m.bvd = eye.Rx.BVD;
        m.reading_add = eye.Rx.ReadingAdd;
        m.hvid = eye.Rx.HVID;
        // Only the flat p-value has a patient member.
        m.p_value = eye.PFlat;
        m.flat_along = eye.AxisSimK;
        m.flat_k = eye.RFlat;
        m.steep_k = eye.RSteep;
    }
}

SaveOutcome ManualPatientEntry::CheckRadii(const ManualPatientFields& f) const
{
    // Unticked eyes are not checked. The first eye that fails (right before left) shows its
    // message and sets where the focus goes.
    for (bool left : {false, true}) {
        const ManualEyeFields& eye = f.Eye(left);
        if ((left ? f.IncludeLt : f.IncludeRt) && IsSteepAboveFlat(eye.RFlat, eye.RSteep)) {
            ShowMessage(std::string(EyeName(left)) + ": Flat K must be greater than steep K", ProgramTitle,
                        MsgIcon::None);
            return left ? SaveOutcome::FocusLeftFlat : SaveOutcome::FocusRightFlat;
        }
    }
    return SaveOutcome::Saved;
}

bool ManualPatientEntry::WriteAndSave(const ManualPatientFields& f, PatientRecord& patient,
                                      const std::string* newNumber)
{
    patient.FirstName = TrimBlanks(f.FirstName);
    patient.LastName = TrimBlanks(f.LastName);
    patient.DOB = f.DOB;
    patient.Notes = f.Notes;
    patient.IsMale = true;
    patient.PhotoPath = "MANUAL";

    // An unticked eye keeps the patient's current exam number.
    int32_t left = patient.CurrentLeftExam;
    int32_t right = patient.CurrentRightExam;
    const Date now = Date::Now();
    for (bool isLeft : {true, false}) {
        if (!(isLeft ? f.IncludeLt : f.IncludeRt))
            continue;
        OneBasedList<ExamRecord>& list = isLeft ? patient.LeftExams : patient.RightExams;
        int32_t& count = isLeft ? patient.LeftExamCount : patient.RightExamCount;
        // Each exam draws its own fraction, so the two eyes of one save get separate IDs.
        list.Add(MakeManualExam(f.Eye(isLeft), isLeft, now, NextFraction()));
        // The new exam is last in the one-based list, so its number equals the new count.
        count = list.Count();
        (isLeft ? left : right) = count;
    }
    // A non-null number means the patient is saved under that new ID.
    const bool saved = newNumber ? DBSaveRenamed(patient, *newNumber, true) : DBSave(patient, true);
    // A failed save returns before the numbers, CurrentPatient or the main window change. Only the
    // caller's local record holds the edits.
    if (!saved)
        return false;
    m_leftExamNo = left;
    m_rightExamNo = right;
    // CurrentPatient is set before the main window is told to show the patient.
    CurrentPatient = patient;
    MainWindow().ShowPatient();
    return true;
}

SaveOutcome ManualPatientEntry::SaveNewPatient(const ManualPatientFields& f)
{
    // The checks run in this order: first name, last name, eye word, radii, then directions. Each
    // refusal comes before any lookup.
    if (f.FirstName.empty()) {
        ShowMessage("Please give the patient a first name", ProgramTitle, MsgIcon::None);
        return SaveOutcome::Refused;
    }
    if (f.LastName.empty()) {
        ShowMessage("Please give the patient a last name", ProgramTitle, MsgIcon::None);
        return SaveOutcome::Refused;
    }
    const std::string word = EyeWord(f.IncludeRt, f.IncludeLt);
    if (word.empty()) {
        ShowMessage("Neither Right nor Left specified. Must have details of at least one eye.", ProgramTitle,
                    MsgIcon::None);
        return SaveOutcome::Refused;
    }
    if (const SaveOutcome radii = CheckRadii(f); radii != SaveOutcome::Saved)
        return radii;
    if (!ConfirmDirections(f))
        return SaveOutcome::Refused;

    BusyPointer busy;
    // Trimmed "First Last" is both the lookup key and the stored patient ID.
    std::string sourceId = TrimBlanks(f.FirstName) + " " + TrimBlanks(f.LastName);
    PatientRecord patient;
    const bool found = FindOrAddPatient(sourceId, patient, 0);
    // An id of 0 after the lookup counts as failure.
    if (patient.id == 0)
        return SaveOutcome::Refused;
    // The same names may belong to another person: never overwrite one unasked.
    if (found && Ui().MsgBox("A patient named " + sourceId +
                                 " is already stored. Do you want to add these details and exams to that patient?",
                             NewPatientTitle, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return SaveOutcome::Refused;

    patient.strPatientID = sourceId;
    patient.PostCode = word;
    patient.keratometer = "140411";
    // A new patient's prescription is stored in minus-cylinder form.
    StoreEyeMembers(f, true, patient);
    return WriteAndSave(f, patient, nullptr) ? SaveOutcome::Saved : SaveOutcome::Refused;
}

SaveOutcome ManualPatientEntry::SavePatientEdits(const ManualPatientFields& f, int32_t patientId)
{
    // Edits need only one of the two names. There is no eye-word check and no direction question.
    if (f.FirstName.empty() && f.LastName.empty()) {
        ShowMessage("Please give the patient a name", ProgramTitle, MsgIcon::None);
        return SaveOutcome::Refused;
    }
    if (const SaveOutcome radii = CheckRadii(f); radii != SaveOutcome::Saved)
        return radii;

    BusyPointer busy;
    PatientRecord patient;
    // LoadPatient is given a record with only its id set.
    patient.id = patientId;
    if (patientId == 0 || !LoadPatient(patient)) {
        ShowMessage("This patient is no longer in the database and cannot be saved.");
        return SaveOutcome::Refused;
    }
    const std::string sourceId = TrimBlanks(f.FirstName) + " " + TrimBlanks(f.LastName);
    StoreEyeMembers(f, false, patient);
    // A rename happens only when the trimmed stored ID differs from the new names. sourceId
    // outlives the pointer passed to WriteAndSave.
    const bool renamed = TrimBlanks(patient.strPatientID) != sourceId;
    return WriteAndSave(f, patient, renamed ? &sourceId : nullptr) ? SaveOutcome::Saved : SaveOutcome::Refused;
}
