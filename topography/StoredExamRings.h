#pragma once

#include <string>

// Re-reading of the stored ring exams for the analysis: each reads the instrument's files
// and hands the rings to the ring grid builders, which fit the model and set AnalysisOK.
// A file that is missing, short or holds a number that is not finite fits nothing, so the
// analysis ends as unsuccessful.

// Keratron: basePath + ".ALB", ".TLB", ".ZLB" and ".XLB" to BuildKeratronGrids.
void LoadKeratronExamMaps(const std::string& basePath);

// Zeiss: the power table of the stored export (path as stored, with ".ZEI"), tangential
// power from the axial, to BuildRingGrids.
void LoadZeissExamRings(const std::string& storedPath);

// TopCon: storedBase + ".TCN", axial power from the heights, tangential from the axial, to
// BuildRingGrids. A file that is not a TopCon export says so and builds nothing.
void LoadTopConExamRings(const std::string& storedBase);
