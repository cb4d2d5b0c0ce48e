// A Medmont export as the import reads it before the database is touched.
#include "FuzzInput.h"

#include "import/MedmontImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = WriteScratchFile("export.mxf", data, size);
    MedmontExport read;
    ReadMedmontExport(path, read);
    return 0;
}
