/*
 * Clears both pictures, then draws the map kind through its CorneaModel routine, so a skipped kind
 * or a missing analysis shows blank pictures; an ArithError thrown while drawing becomes false.
 */
#include "fitting/TopographyMap.h"

#include "common/CheckedMath.h"
#include "topography/CorneaModel.h"
#include "topography/views/ColourMaps.h"

bool DrawTopographyMap(int kind, Picture& map, Picture& scale)
{
    map.Clear();
    scale.Clear();
    // after a failed analysis the grids still belong to an earlier exam
    if (!CorneaModel.AnalysisOK)
        return true;
    try {
        switch (kind) {
        case 0: DrawAxialMapAndScale(map, scale); break;
        case 1: DrawPowerMapAndScale(map, scale); break;
        case 2: DrawHeightMapAndScale(map, scale); break;
        case 3: DrawTangentialMapAndScale(map, scale); break;
        default: break;
        }
    } catch (const ArithError&) {
        return false;
    }
    return true;
}
