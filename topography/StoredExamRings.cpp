/*
 * Each loader reads one instrument's stored rings and, only when reading succeeds, derives the
 * missing powers before handing them to a ring grid builder.
 */
#include "topography/StoredExamRings.h"

#include "import/formats/KeratronFiles.h"
#include "import/formats/TopConFiles.h"
#include "import/formats/ZeissFiles.h"
#include "topography/RingReaders.h"

void LoadKeratronExamMaps(const std::string& basePath)
{
    RingGridData rings;
    if (ReadKeratronMaps(basePath, rings))
        BuildKeratronGrids(rings);
}

void LoadZeissExamRings(const std::string& storedPath)
{
    RingGridData rings;
    if (!ReadZeissPowerTable(storedPath, rings))
        return;
    TangentialFromAxial(rings);
    BuildRingGrids(rings);
}

void LoadTopConExamRings(const std::string& storedBase)
{
    RingGridData rings;
    if (!ReadTopConMaps(storedBase + ".TCN", rings))
        return;
    // Axial power must exist first because tangential power is computed from it.
    AxialPowerFromHeight(rings);
    TangentialFromAxial(rings);
    BuildRingGrids(rings);
}
