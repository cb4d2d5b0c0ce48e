#pragma once

#include "common/LensRecord.h"
#include "common/OneBasedArray.h"

// The seven lenses the fitting windows share; entry 6 is the freeform diagnostic lens.
extern OneBasedArray<LensRecord, 7> FittingLenses;
