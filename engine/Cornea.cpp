/*
 * Copies the flat and steep apical radii, p and e values, flat e-valid flag, flat axis and trimmed
 * topographer name from the global FinalSimK into the cornea record.
 */
#include "engine/Cornea.h"

#include "common/WorkingState.h"

bool SetCornea(CorneaRecord& cornea)
{
    cornea.R0Flat = FinalSimK.FlatR0;
    cornea.PFlat = FinalSimK.FlatP;
    cornea.EFlat = FinalSimK.FlatE;
    cornea.FlatEValid = FinalSimK.FlatEValid;
    cornea.R0Steep = FinalSimK.SteepR0;
    cornea.PSteep = FinalSimK.SteepP;
    cornea.ESteep = FinalSimK.SteepE;
    cornea.FlatAxis = FinalSimK.FlatAxis;
    cornea.Topographer = FinalSimK.Topographer.Trimmed();
    cornea.IsSet = true;
    return true;
}
