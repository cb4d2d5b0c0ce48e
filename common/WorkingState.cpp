#include "common/WorkingState.h"

LensRecord CurrentLens;
FinalSimKRecord FinalSimK;
InstrumentSimKRecord InstrumentSimK;
OcularRxPair OcularRx;
RigidMatListType RigidMatList;
SoftMatListType SoftMatList;

void ResetWorkingState()
{
    CurrentLens = LensRecord{};
    FinalSimK = FinalSimKRecord{};
    InstrumentSimK = InstrumentSimKRecord{};
    OcularRx = OcularRxPair{};
    ResetPreferences();
    RigidMatList.Clear();
    SoftMatList.Clear();
}
