#pragma once

#include "common/CorneaRecord.h"
#include "common/Date.h"
#include "common/LensRecord.h"
#include "common/SpecRx.h"

#include <string>

// The soft lens window's rules, apart from its widgets. Powers D, lengths mm, axes degrees.

// One entry of the design list; position 0 is "----- Select -----" with no code.
struct SoftDesign
{
    const char* ListText;
    LensDesignCode Code;      // 0 for position 0
    const char* Name;         // the design name stored
    bool CylAxis;             // cylinder and axis fields shown
    bool LensAdd;             // lens reading add field shown
    double TotalDiameter;
};

inline constexpr int SoftDesignCount = 5;
// The entry at a list position; position 0 for one outside 0..4.
const SoftDesign& SoftDesignAt(int position);
// The list position of a soft code; -1 for any other code.
int SoftDesignPositionOfCode(LensDesignCode code);
// The entry a stored lens shows: its pair_no when that is a list position, else the
// position of its design_id, else 0.
int StoredSoftLensPosition(const LensRecord& lens);

// Fills the lens from the cornea's flat r0 and the ocular prescription for the design at
// the list position (1..4): base curve RoundToStep01(flat r0) + 0.8, the design's total
// diameter, the power (spherical equivalent for 212 and 231, the sphere for the torics),
// the cylinder moved toward zero to a 0.25 step (0 when that passes zero) and the patient's
// reading addition for the multifocals; the other Suggest members as the window's table
// says. False, with what was written kept, on an arithmetic error or a position outside 1..4.
bool SuggestSoftLens(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& ocular, int position,
                     double readingAdd, const Date& now);

// What Save reads from the window's fields.
struct SoftLensFields
{
    std::string Design;       // trimmed design text; empty stores the design's name
    double BaseCurve = 0;
    double TotalDiameter = 0;
    double Power = 0;
    double Cylinder = 0;      // written for 213 and 230 only; above 0 stores 0
    double Axis = 180;
    double LensAdd = 0;       // written for 230 and 231 only
};

// Writes the fields into the lens as Save does. False, lens unchanged, for a code that is
// no soft design.
bool SetSoftLensFromFields(LensRecord& lens, LensDesignCode code, const SoftLensFields& fields, const Date& now);

// The Save and Delete guard of the modeless window: the patient and exam it was opened on
// must still be the ones the main window shows.
struct SoftLensOwner
{
    int32_t PatientID = 0;
    int32_t ExamID = 0;
    bool Matches(int32_t patientId, int32_t examId) const { return patientId == PatientID && examId == ExamID; }
};

// The ocular prescription of the current eye worked out from the patient's spectacle
// prescription (the working-state copy may belong to another patient).
SpecRx OcularRxOfEye(const struct PatientRecord& patient, bool leftEye);
