// An Oculus pair: the input is the .COR file, then a line "=CRV=" and the .CRV file (no
// such line: the input is the .COR, the .CRV empty).
#include "FuzzInput.h"

#include "topography/RingReaders.h"

#include <cmath>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view separator = "\n=CRV=\n";
    const std::size_t at = all.find(separator);
    const std::string_view cor = all.substr(0, at);
    const std::string_view crv = at == std::string_view::npos ? std::string_view() : all.substr(at + separator.size());
    WriteScratchFile("OC.COR", reinterpret_cast<const uint8_t*>(cor.data()), cor.size());
    const std::string stem = WriteScratchFile("OC.CRV", reinterpret_cast<const uint8_t*>(crv.data()), crv.size());
    Grid<float> P, T, Z, D;
    if (ReadOculusPair(stem.substr(0, stem.size() - 4), P, T, Z, D)) {
        for (const Grid<float>* g : {&P, &T, &Z, &D})
            for (std::size_t k = 0; k < g->Size(); ++k)
                if (!std::isfinite(g->Data()[k]))
                    Finding("an Oculus pair read with a number that is not finite");
    }
    return 0;
}
