#pragma once

#include <string>

// Reads the height, tangential and axial 50 x 50 grids of a stored Medmont export (plain
// text lines; "." decimal point, exponents allowed, -5E+20 = missing height), then
// prepares the weights and fit mask and fits the model (FitEllipsoidAndDetilt), which sets
// AnalysisOK. A missing tag or a row of fewer than 50 values stops silently; a file that
// cannot be opened or ends before a "<Data>" line or a row shows "Error on file: " + path
// + CR LF + "Description: " + the reason. Either way no fit is made, so AnalysisOK stays
// as the caller left it (false in an analysis).
void ReadMedmontGrids(const std::string& path);

// Axial power, weights, local radii and the fit mask of the Medmont grids, then the fit.
// Called by ReadMedmontGrids once all three blocks are read.
void PrepareMedmontGrids();

// The fit-mask steps of a Medmont grid, exposed for tests.
void BuildMedmontFitMask();
