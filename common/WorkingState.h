#pragma once

#include "common/FinalSimK.h"
#include "common/InstrumentSimK.h"
#include "common/LensRecord.h"
#include "common/OcularRx.h"
#include "common/PatientRecord.h"
#include "common/ExamRecord.h"
#include "common/Preferences.h"
#include "common/RigidMat.h"
#include "common/SoftMat.h"

#include <string>

// The working state shared by every window: one instance each for the whole run.
extern LensRecord CurrentLens;              // the lens shown or being fitted
extern FinalSimKRecord FinalSimK;           // simulated K of the last analysis
extern InstrumentSimKRecord InstrumentSimK; // the instrument's own values for the current exam
extern OcularRxPair OcularRx;               // spectacle prescription at the eye, per eye
extern RigidMatListType RigidMatList;       // short list of the rigid materials
extern SoftMatListType SoftMatList;         // short list of the soft materials
extern PatientRecord CurrentPatient;        // the patient the main window shows
extern ExamRecord CurrentExam;              // the exam shown; its IsLeftEye is the current eye
extern ExamRecord FitExam;                  // the exam "Rigid Lens ..." hands to the fitting assistant
extern std::string ExamFilesDir;            // exam-file folder of the open database

// Set by the main window's "Edit Lens ..." before it opens an editor: while it is set, the
// editor's Save also stores the lens (and clears it). The fitting assistant leaves it clear.
extern bool SaveLensOnEditorSave;
// Set when a lens editor opened from the main window has returned; the main window then
// redraws its lens page from CurrentLens and clears it.
extern bool EditorReturnPending;

// The preferences (ChordDiameter and the rest) live in Preferences.h.

// Puts every item above back to its start-of-run value (tests call it between cases).
void ResetWorkingState();
