#pragma once

#include "common/Date.h"
#include "common/ExamRecord.h"
#include "common/PatientRecord.h"
#include "mainwindow/PatientPageRules.h"

#include <cstdint>
#include <string>

// The rules of the two windows that enter a patient from typed keratometry and spectacle
// prescription, apart from their widgets. Radii in mm, K in D, directions in degrees.

// Radius and K are tied by the keratometric index: K = 337.5 / r.
inline constexpr double KeratometricIndex = 337.5;
// The K fields take 25 to 90 D, so the radius fields take the radii those imply.
inline constexpr double MinKeratometry = 25;
inline constexpr double MaxKeratometry = 90;
inline constexpr double MinRadius = KeratometricIndex / MaxKeratometry; // 3.75 mm
inline constexpr double MaxRadius = KeratometricIndex / MinKeratometry; // 13.5 mm

// 337.5 / value: a radius from a K or a K from a radius, unrounded. 0 for a value of 0.
double KeratometricQuotient(double value);
bool IsRadiusInRange(double radius);

// p = 1 - e^2 and shape factor = e^2.
double PValueOfE(double e);
double ShapeFactorOfE(double e);

// Near horizontal: 0 < a < 30 or 150 < a <= 180. Near vertical: 60 < a < 120.
bool IsAxisNearHorizontal(double axis);
bool IsAxisNearVertical(double axis);
// A flat meridian across the spectacle cylinder axis (one near horizontal, the other near vertical).
bool IsFlatMeridianConflict(double flatMeridian, double spectacleAxis);
// The steep radius more than 0.005 mm above the flat one (decimal texts as typed).
bool IsSteepAboveFlat(double flatRadius, double steepRadius);

// "PAIR", "RIGHTONLY", "LEFTONLY", or empty when neither eye is ticked.
std::string EyeWord(bool right, bool left);
// The eye boxes a stored eye word ticks (blanks around it ignored; any other text ticks both).
void EyeBoxesOfWord(const std::string& word, bool& right, bool& left);

// One eye's fields. The eccentricities, p-values, shape factors and the HVID are kept here
// only: the windows never show them.
struct ManualEyeFields
{
    double RFlat = KeratometricIndex / 43.25;
    double FlatD = 43.25;
    double AxisSimK = 180;
    double RSteep = KeratometricIndex / 43.25;
    double SteepD = 43.25;
    double FlatE = 0.45;
    double SteepE = 0.45;
    double PFlat = 0.7975;
    double PSteep = 0.7975;
    double SFFlat = 0.2025;
    double SFSteep = 0.2025;
    EyeRxFields Rx{0, 0, 180, 12, 0, 11.8}; // spectacle Rx, vertex distance, reading add, HVID

    // The rules a change of one field runs on the others of the eye.
    void FlatRadiusChanged() { FlatD = KeratometricQuotient(RFlat); }
    void SteepRadiusChanged() { SteepD = KeratometricQuotient(RSteep); }
    void FlatKChanged() { RFlat = KeratometricQuotient(FlatD); }
    void SteepKChanged() { RSteep = KeratometricQuotient(SteepD); }
    void FlatEChanged();
    void SteepEChanged();
    void FlatMeridianChanged() { Rx.Axis = AxisSimK; }
};

// Everything the two windows hold.
struct ManualPatientFields
{
    std::string FirstName; // as typed
    std::string LastName;
    std::string Notes;
    Date DOB{2000, 12, 16, 0, 0, 0};
    bool IncludeRt = true;
    bool IncludeLt = true;
    ManualEyeFields Right;
    ManualEyeFields Left;

    ManualEyeFields& Eye(bool left) { return left ? Left : Right; }
    const ManualEyeFields& Eye(bool left) const { return left ? Left : Right; }
};

// The exam identity: the short date and a fraction in [0, 1) written with a blank for its
// sign and no zero before the point ("13/12/2026 .25").
std::string ManualExamID(const Date& day, double fraction);
// The Manual exam of one eye's fields, dated `when`.
ExamRecord MakeManualExam(const ManualEyeFields& eye, bool isLeftEye, const Date& when, double fraction);

// Fills the edit window's fields from a patient: names trimmed, birth date, eye boxes from
// PostCode, and for both eyes the keratometry and prescription members (a radius outside
// 3.75 to 13.5 mm keeps the start value) and exam 1's p-values with their eccentricities
// (e only where p <= 1; an eye without exams keeps the start values).
ManualPatientFields FieldsFromPatient(const PatientRecord& patient);

// Writes the members a save stores from both eyes' fields, ticked or not. With
// `minusCylinder` the spectacle prescription is transposed first.
void StoreEyeMembers(const ManualPatientFields& fields, bool minusCylinder, PatientRecord& patient);

// What a save did: the window closes only on Saved; on a radius check the focus goes to
// that eye's flat radius field.
enum class SaveOutcome { Saved, Refused, FocusRightFlat, FocusLeftFlat };

// The new-patient and edit-patient saves with the window state they share: the filling
// flag and the manual exam numbers of the last save (0 until one).
class ManualPatientEntry
{
public:
    bool Filling = false;

    // Checks, asks, finds or adds the patient by its names (asking before it updates a
    // patient already stored under them), writes the details and one Manual exam per
    // ticked eye, saves, then makes the patient current and shows it. Anything refused or
    // failed leaves the database, CurrentPatient and the numbers as they were.
    SaveOutcome SaveNewPatient(const ManualPatientFields& fields);

    // The same for the patient with row id `patientId`, as typed (no minus-cylinder form,
    // no direction question, one name enough). A changed name renames that patient.
    SaveOutcome SavePatientEdits(const ManualPatientFields& fields, int32_t patientId);

    // The left and right manual exam numbers of the last save.
    void UpdateRLFromManual(int32_t& leftExamNo, int32_t& rightExamNo) const
    {
        leftExamNo = m_leftExamNo;
        rightExamNo = m_rightExamNo;
    }

private:
    SaveOutcome CheckRadii(const ManualPatientFields& fields) const;
    bool WriteAndSave(const ManualPatientFields& fields, PatientRecord& patient, const std::string* newNumber);

    int32_t m_leftExamNo = 0;
    int32_t m_rightExamNo = 0;
};
