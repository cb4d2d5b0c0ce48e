#pragma once

#include "common/Date.h"
#include "common/PatientRecord.h"

#include <cstdint>
#include <functional>
#include <string>

// What the map summary shows of a Keratron exam just received.
struct KeratronMapSummary
{
    bool SeenBefore = false;
    PatientRecord Patient;   // as found in the database, or as filled from the patient file
    std::string TestNumber;
    std::string ExamLetter;
    std::string EyeLetter;
    Date ExamDate;           // the day the exam is stored under
};

// The window that shows the summary (modal); the main window registers it. None: no summary.
void SetKeratronSummaryHook(std::function<void(const KeratronMapSummary&)> hook);

// The drop folder Data/KeratronTemp of the program folder, absolute.
std::string KeratronDropFolder();

// Imports Keratron exams: with an empty fileName every exam waiting in the drop folder (by
// name, each on its own), else the exam of the chosen .XLB map. The identity is the digest
// of the .ALB map + Str of the patient number + "KERATRON"; the six files are stored under
// the map's base name + identity. After a drop-folder import that exam's files leave the
// folder (the patient file too once no other exam of its test waits there). Every refusal
// is told; a refused drop-folder exam is named and stays in the folder for the user.
void ImportKeratronExam(PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo,
                        const std::string& fileName, int32_t opticianId);
