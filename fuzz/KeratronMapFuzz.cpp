// One Keratron ring map (.ALB, .TLB, .ZLB or .XLB: all share the layout).
#include "FuzzInput.h"

#include "import/formats/KeratronFiles.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    float rings = 0;
    std::vector<float> values;
    if (ReadKeratronMapFile(WriteScratchFile("E001234RA.XLB", data, size), rings, values)) {
        if (values.size() % KeratronMeridians != 0)
            Finding("a ring map of part of a ring");
        for (float v : values)
            if (!std::isfinite(v))
                Finding("a ring map read with a number that is not finite");
    }
    return 0;
}
