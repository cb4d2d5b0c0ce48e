#pragma once

#include "common/CorneaRecord.h"

// Fills the cornea record from FinalSimK (the simulated K of the last analysis) and sets
// IsSet. Always true, also when FinalSimK holds only zeros. The steep e-valid flag and the
// tilt are not copied.
bool SetCornea(CorneaRecord& cornea);
