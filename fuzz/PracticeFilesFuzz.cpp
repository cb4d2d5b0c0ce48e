// USER.DAT, PREFS.DAT or SOLUTIONS.DAT of the program folder, loaded as at start-up; the
// file the input stands for is chosen when the target is built (FUZZ_PRACTICE_FILE).
#include "FuzzInput.h"

#include "catalogue/PrefsFiles.h"
#include "common/Preferences.h"

#include <QString>

#include <cmath>
#include <string>

namespace {
const std::string fileName = FUZZ_PRACTICE_FILE;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpScratchProgramFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    WriteScratchFile("home/" + fileName, data, size);
    if (fileName == "SOLUTIONS.DAT") {
        if (LoadSolutions() && SolutionNames.size() != static_cast<std::size_t>(SolutionCount))
            Finding("the solution names do not match their count");
    } else if (LoadUserAndPrefs()) {
        for (double v : {ChordDiameter, PrefsSpare1, PrefsSpare2, PrefsSpare3, PrefsSpare4})
            if (!std::isfinite(v))
                Finding("a preference that is not finite");
    }
    return 0;
}
