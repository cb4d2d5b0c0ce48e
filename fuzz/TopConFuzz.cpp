// A TopCon binary export: the header the import reads, then (for an export it accepts) the
// maps and the keratometry the analysis reads from the stored copy.
#include "FuzzInput.h"

#include "import/formats/TopConFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = WriteScratchFile("T1.TCN", data, size);
    TopConHeader header;
    if (ReadTopConHeader(path, header) != TopConRead::Ok)
        return 0;
    RingGridData rings;
    ReadTopConMaps(path, rings);
    ReadStoredKeratometry("TopCon", "T1");
    return 0;
}
