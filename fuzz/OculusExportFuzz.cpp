// The ";" list EXPORT.CSV of an Oculus export folder as the import reads it, and the
// keratometry text it stores for the analysis.
#include "FuzzInput.h"

#include "common/Date.h"
#include "common/ExamRecord.h"
#include "common/WorkingState.h"
#include "import/OculusImport.h"
#include "import/formats/InstrumentSimK.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = WriteScratchFile("EXPORT.CSV", data, size);
    OculusExportEntry entry;
    if (!ReadOculusExportList(path, entry))
        return 0;
    // The dates as the import reads them: the exam's, and the birth date for a new patient.
    Date examDate, birth;
    ParseDateText(entry.ExamText, examDate);
    if (!entry.BirthText.empty())
        ParseDateText(MatchSystemDateSeparator(entry.BirthText), birth);
    ExamRecord exam;
    exam.Topographer = "Oculus";
    exam.Spare2 = entry.SimK;
    ReadInstrumentSimK(exam);
    FinaliseSimK("Oculus");
    for (double v : {FinalSimK.FlatR0, FinalSimK.SteepR0, FinalSimK.FlatP, FinalSimK.FlatAxis})
        if (!std::isfinite(v))
            Finding("a sim K that is not finite");
    return 0;
}
