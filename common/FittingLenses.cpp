/*
 * Storage for the seven shared fitting lenses, indexed from 1.
 */
#include "common/FittingLenses.h"

OneBasedArray<LensRecord, 7> FittingLenses;
