#pragma once

#include "common/LensRecord.h"
#include "common/PatientRecord.h"

#include <string>

// What a click in the patient tree does to the "Current File" frame and the menus, apart
// from the widgets. kind is the node kind ShowNodeItem gives: "PATIENT", "EXAM", "LENS" or
// anything else for the root, an eye node or a node without text.

// "Cut Selected Data": for a patient or an exam node.
bool CutEnabledForKind(const std::string& kind);
// "Paste Data to This Patient": only on a patient node, and then only when something is
// marked to be cut.
bool PasteEnabledForKind(const std::string& kind, bool pasteEnabled);
// "Edit Patient Details ..." and "Edit Px": only for a patient entered from typed
// keratometry (PhotoPath "MANUAL").
bool EditPatientEnabledFor(const PatientRecord& patient);

// The frame's value lines.
struct CurrentFileLines
{
    std::string Patient;
    std::string Exam;
    std::string Eye;
    std::string Lens;
    std::string BOZR;
    std::string TD;
    std::string BVP;
};

// Trimmed first name, a blank, trimmed last name.
std::string CurrentFilePatientLine(const PatientRecord& patient);
// "Left eye" or "Right eye".
std::string CurrentFileEyeLine(bool isLeftEye);
// Trimmed design, " / ", fitting date "dd-mmm-yy".
std::string CurrentFileLensLine(const LensRecord& lens);

// The three lens lines (radii and diameters "##0.00 ", power " +#0.00 ; -#0.00 ; #0 ") for
// the design codes that show them: 202, 203, 205, 206 and 207. False, lines untouched, for
// any other code. A zone count outside 1..10 leaves the diameter line empty.
bool CurrentFileLensNumbers(const LensRecord& lens, CurrentFileLines& lines);

// The frame for the node kind last loaded ("PATIENT", "EXAM" or "LENS"; anything else shows
// nothing) from the working records. A record that is gone (id 0) takes its lines with it,
// so the frame never names a patient, exam or lens that no longer exists. A rigid lens of a
// design code without lens lines keeps those of `before`.
CurrentFileLines CurrentFileLinesFor(const std::string& kind, const PatientRecord& patient, const ExamRecord& exam,
                                     const LensRecord& lens, const CurrentFileLines& before);

// The build stamp a patient gets the first time its node is clicked.
inline constexpr const char* ProgramBuildStamp = "140411";
// "Ver R" and the trimmed stamp.
std::string VersionLine(const PatientRecord& patient);
