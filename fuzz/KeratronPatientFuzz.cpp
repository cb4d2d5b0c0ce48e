// A Keratron patient file (~TTTTTT.PAT).
#include "FuzzInput.h"

#include "import/formats/KeratronFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    KeratronPatientFile patient;
    // Only crashes and sanitizer reports count; the returned result and the patient fields go
    // unchecked.
    ReadKeratronPatientFile(WriteScratchFile("~001234.PAT", data, size), patient);
    return 0;
}
