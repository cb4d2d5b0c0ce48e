// A Zeiss CSV export: the key lines the import reads, then the power table and the
// instrument's keratometry the analysis reads from the stored copy.
#include "FuzzInput.h"

#include "common/Date.h"
#include "import/ZeissImport.h"
#include "import/formats/ZeissFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = WriteScratchFile("Z1.ZEI", data, size);
    std::vector<std::string> values;
    if (ReadCsvKeys(ZeissExportKeys, values, path)) {
        Date date;
        ParseDateText(CleanZeissDate(values.back()), date);
    }
    RingGridData rings;
    ReadZeissPowerTable(path, rings);
    ReadStoredKeratometry("Zeiss", "Z1.ZEI");
    return 0;
}
