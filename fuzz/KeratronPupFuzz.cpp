// A Keratron .PUP file, read for the instrument's keratometry as the analysis does.
#include "FuzzInput.h"

#include "common/ExamRecord.h"
#include "common/WorkingState.h"
#include "import/formats/InstrumentSimK.h"
#include "import/formats/KeratronFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ExamFilesDir = ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    KeratronPupRecord pup;
    ReadKeratronPupRecord(WriteScratchFile("K1.PUP", data, size), pup);
    ExamRecord exam;
    exam.Topographer = "Keratron";
    exam.FileName = "K1";
    ReadInstrumentSimK(exam);
    FinaliseSimK("Keratron");
    return 0;
}
