// A stored Medmont export analysed as an exam node does: the three grids, the fit and the
// instrument's keratometry.
#include "FuzzInput.h"

#include "common/ExamRecord.h"
#include "common/WorkingState.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!InitialiseAnalyser())
        Finding("the numeric libraries did not load");
    ExamFilesDir = ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    WriteScratchFile("exam.mxf", data, size);
    ExamRecord exam;
    exam.strExamID = "FUZZ";
    exam.Topographer = "Medmont";
    exam.FileName = "exam.mxf";
    AnalyseExam(exam);
    if (CorneaModel.AnalysisOK) {
        for (double v : {exam.R0Flat, exam.R0Steep, exam.PFlat, exam.PSteep, exam.FlatAxis})
            if (!std::isfinite(v))
                Finding("an analysed exam holds a number that is not finite");
    }
    return 0;
}
