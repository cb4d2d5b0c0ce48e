#pragma once

#include "common/ExamRecord.h"
#include "common/PatientRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The steps every exam import shares once its export has been read: find or add the
// patient, fill a new one, the duplicate test, the stored copies, the analysis, the append,
// the save and the report through MainWindow(). An import that fails after the patient was
// found or added leaves the database as it was: a patient row it inserted is removed again,
// and so are the stored copies it made.

struct StoredCopy
{
    std::string From;            // the export file
    std::string Name;            // its plain name in ExamFilesDir
    bool KeepExisting = false;   // a stored file of that name is left as it is
};

struct ExamImport
{
    std::string SourceId;                 // what the instrument calls the patient
    ExamRecord Exam;                      // strExamID, Topographer, FileName, date, eye
    std::vector<StoredCopy> Copies;       // in copy order
    std::vector<std::string> SeenIfStored; // stored names whose presence means imported before
    // Fills a new patient from the export after the record was cleared; false (after its
    // own message) ends the import.
    std::function<bool(PatientRecord&)> FillNewPatient;
    bool TitleInPatientText = false;      // the title and a blank before the names
    std::string Note;                     // after the patient text in the report
    std::string CopyFailedMessage;        // shown when a copy fails
    // Called after the duplicate test (and the copies of a new exam) with the seen-before
    // flag and the patient as found or filled.
    std::function<void(bool seenBefore, const PatientRecord&)> AfterDuplicateTest;
};

enum class ImportOutcome { Imported, SeenBefore, Failed, CopyFailed };

// Runs the shared steps. The patient record and the two exam numbers change only when the
// import gets as far as a saved exam or an exam seen before for a known patient.
ImportOutcome RunExamImport(ExamImport& import, PatientRecord& patient, int32_t& leftExamNo,
                            int32_t& rightExamNo, int32_t opticianId);

// The keratometer text a new patient is stamped with.
inline constexpr const char* BuildStamp = "140411";
