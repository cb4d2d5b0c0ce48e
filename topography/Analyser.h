#pragma once

#include "common/ExamRecord.h"

// Start-up of the analyser: map scales and palettes, tilt-wheel settings, AnalysisZone 5.3
// and the three empty surface splines; registers MeanSagAlongFlatMeridian as the measured
// corneal sag of the orthokeratology fits. It is the program's first call into the analysis
// library: false (after the library's message) when that library cannot be used.
bool InitialiseAnalyser();

// Rebuilds the corneal model from the exam's stored file (or typed keratometry) and, on
// success, writes the model's sim K (R0Flat, R0Steep, PFlat, PSteep, FlatAxis in [0, 180))
// into the exam, makes it CurrentExam and derives InstrumentSimK and FinalSimK. Every
// analysis starts with AnalysisOK false and FinalSimK cleared but for its topographer, so
// a failed one leaves no sim K of an earlier exam behind; the exam and CurrentExam then
// keep their contents. The stored FileName must be a plain name of a file (or, for
// Oculus, the stem of files) in the exam's folder (ExamFileFolder). Messages: "Error: The topography file was
// not found. Database inconsitency.", "Unknown Topographer type: " + text, "Analysis was
// unsuccessful" (not while the current lens has design code 76).
void AnalyseExam(ExamRecord& exam);

// AnalyseExam with AnalysisZone set to the chord-diameter preference first.
void AnalyseImportedExam(ExamRecord& exam);

// Flat axis in degrees, [0, 180), of the direction (cos, sin); 90 when cos is 0.
double FlatAxisOfMeridian(double cos, double sin);
