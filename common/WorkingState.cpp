/*
 * Defines the one instance of each shared working-state item. ResetWorkingState returns each of
 * them to a value-initialised or cleared state, together with the preferences, the exam-list
 * position, the front-toric record and the fitting lenses declared in other headers.
 */
#include "common/WorkingState.h"

#include "common/FittingLenses.h"
#include "common/FrontToric.h"

LensRecord CurrentLens;
FinalSimKRecord FinalSimK;
InstrumentSimKRecord InstrumentSimK;
OcularRxPair OcularRx;
RigidMatListType RigidMatList;
SoftMatListType SoftMatList;
PatientRecord CurrentPatient;
ExamRecord CurrentExam;
ExamRecord FitExam;
std::string ExamFilesDir;
bool SaveLensOnEditorSave = false;
bool EditorReturnPending = false;

void ResetWorkingState()
{
    CurrentLens = LensRecord{};
    FinalSimK = FinalSimKRecord{};
    InstrumentSimK = InstrumentSimKRecord{};
    OcularRx = OcularRxPair{};
    ResetPreferences();
    // The material lists are emptied through Clear rather than replaced.
    RigidMatList.Clear();
    SoftMatList.Clear();
    CurrentPatient = PatientRecord{};
    CurrentExam = ExamRecord{};
    FitExam = ExamRecord{};
    ExamFilesDir.clear();
    SaveLensOnEditorSave = false;
    EditorReturnPending = false;
    ExamListPosition = 0;
    FrontToric = FrontToricRecord{};
    FittingLenses = OneBasedArray<LensRecord, 7>{};
}
