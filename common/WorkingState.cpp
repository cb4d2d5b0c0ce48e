#include "common/WorkingState.h"

LensRecord CurrentLens;
FinalSimKRecord FinalSimK;
InstrumentSimKRecord InstrumentSimK;
OcularRxPair OcularRx;
double ChordDiameter = DefaultChordDiameter;
RigidMatListType RigidMatList;
SoftMatListType SoftMatList;

void ResetWorkingState()
{
    CurrentLens = LensRecord{};
    FinalSimK = FinalSimKRecord{};
    InstrumentSimK = InstrumentSimKRecord{};
    OcularRx = OcularRxPair{};
    ChordDiameter = DefaultChordDiameter;
    RigidMatList.Clear();
    SoftMatList.Clear();
}
