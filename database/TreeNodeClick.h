#pragma once

#include "common/ExamRecord.h"

#include <functional>
#include <string>

class PatientTree;

// Loads what the tree's selected node stands for into CurrentPatient, CurrentExam and
// CurrentLens and shows it through the main window: a patient (ShowPatientFresh), an exam
// (ShowExam) or a lens (loaded into CurrentLens and the patient's work lens from a cleared
// record, its exam analysed). kind is set to "PATIENT", "EXAM" or "LENS" for those nodes
// and left as passed for any other. True, also when nothing was loaded (no node, an empty
// text, the root, an eye or optician node); false, without a message, when the key is
// malformed or a loading step failed (what was loaded before stays loaded).
bool ShowNodeItem(PatientTree& tree, std::string& kind);

// The analysis a lens click runs on its exam: the topography analyser's AnalyseExam
// unless a test puts another in its place; nullptr puts AnalyseExam back.
void SetNodeExamAnalyser(std::function<void(ExamRecord&)> analyser);
