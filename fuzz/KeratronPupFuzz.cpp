// A Keratron .PUP file, read for the instrument's keratometry as the analysis does.
#include "FuzzInput.h"

#include "import/formats/KeratronFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    KeratronPupRecord pup;
    ReadKeratronPupRecord(WriteScratchFile("K1.PUP", data, size), pup);
    ReadStoredKeratometry("Keratron", "K1");
    return 0;
}
