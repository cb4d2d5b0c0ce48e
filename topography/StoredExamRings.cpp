#include "topography/StoredExamRings.h"

#include "import/formats/KeratronFiles.h"
#include "topography/RingReaders.h"

void LoadKeratronExamMaps(const std::string& basePath)
{
    RingGridData rings;
    if (ReadKeratronMaps(basePath, rings))
        BuildKeratronGrids(rings);
}
