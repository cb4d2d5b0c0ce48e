#include "common/WorkingState.h"

#include "common/FrontToric.h"

LensRecord CurrentLens;
FinalSimKRecord FinalSimK;
InstrumentSimKRecord InstrumentSimK;
OcularRxPair OcularRx;
RigidMatListType RigidMatList;
SoftMatListType SoftMatList;
PatientRecord CurrentPatient;
ExamRecord CurrentExam;
std::string ExamFilesDir;

void ResetWorkingState()
{
    CurrentLens = LensRecord{};
    FinalSimK = FinalSimKRecord{};
    InstrumentSimK = InstrumentSimKRecord{};
    OcularRx = OcularRxPair{};
    ResetPreferences();
    RigidMatList.Clear();
    SoftMatList.Clear();
    CurrentPatient = PatientRecord{};
    CurrentExam = ExamRecord{};
    ExamFilesDir.clear();
    ExamListPosition = 0;
    FrontToric = FrontToricRecord{};
}
