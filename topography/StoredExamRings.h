#pragma once

#include <string>

// Re-reading of the stored ring exams for the analysis: each reads the instrument's files
// and hands the rings to the ring grid builders, which fit the model and set AnalysisOK.
// A file that is missing, short or holds a number that is not finite fits nothing, so the
// analysis ends as unsuccessful.

// Keratron: basePath + ".ALB", ".TLB", ".ZLB" and ".XLB" to BuildKeratronGrids.
void LoadKeratronExamMaps(const std::string& basePath);
