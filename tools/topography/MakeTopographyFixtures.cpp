// Writes a stored Medmont export or an Oculus pair of a known cornea:
//   make_topography_fixtures medmont PATH [R0 P]
//   make_topography_fixtures oculus BASEPATH [R0 P]
#include "SyntheticTopography.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s medmont|oculus PATH [R0 P]\n", argv[0]);
        return 2;
    }
    KnownCornea cornea;
    if (argc >= 5) {
        cornea.R0 = std::atof(argv[3]);
        cornea.P = std::atof(argv[4]);
    }
    std::string kind = argv[1];
    try {
        if (kind == "medmont")
            WriteMedmontExport(argv[2], cornea);
        else if (kind == "oculus")
            WriteOculusPair(argv[2], cornea);
        else
            return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
