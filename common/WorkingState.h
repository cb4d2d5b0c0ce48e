#pragma once

#include "common/FinalSimK.h"
#include "common/InstrumentSimK.h"
#include "common/LensRecord.h"
#include "common/OcularRx.h"
#include "common/Preferences.h"
#include "common/RigidMat.h"
#include "common/SoftMat.h"

// The working state shared by every window: one instance each for the whole run.
extern LensRecord CurrentLens;              // the lens shown or being fitted
extern FinalSimKRecord FinalSimK;           // simulated K of the last analysis
extern InstrumentSimKRecord InstrumentSimK; // the instrument's own values for the current exam
extern OcularRxPair OcularRx;               // spectacle prescription at the eye, per eye
extern RigidMatListType RigidMatList;       // short list of the rigid materials
extern SoftMatListType SoftMatList;         // short list of the soft materials

// The preferences (ChordDiameter and the rest) live in Preferences.h.

// Puts every item above back to its start-of-run value (tests call it between cases).
void ResetWorkingState();
