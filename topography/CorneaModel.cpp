/*
 * Defines the shared model and both scales; ResetCorneaModel returns all three to defaults.
 */
#include "topography/CorneaModel.h"

CorneaModelState CorneaModel;
MapScaleRecord MapScale;
PictureScaleRecord PictureScale;

void ResetCorneaModel()
{
    CorneaModel = CorneaModelState{};
    MapScale = MapScaleRecord{};
    PictureScale = PictureScaleRecord{};
}
