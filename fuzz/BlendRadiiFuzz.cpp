// BLENDRADII.DAT, the Nimbra blend radii.
#include "FuzzInput.h"

#include "engine/NimbraDesign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    LoadBlendRadii(WriteScratchFile("BLENDRADII.DAT", data, size));
    return 0;
}
