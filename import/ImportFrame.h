#pragma once

#include "common/ExamRecord.h"
#include "common/PatientRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The steps every exam import shares once its export has been read: the stored name's
// check, find the patient or fill a new one, the duplicate test, the stored copies, the
// analysis, the append, the save and the report through MainWindow(). A new patient's row,
// the exam's row and the patient's save are one transaction: an import that fails or is cut
// short stores no row, and the copies it made are removed (or, after a kill, left behind).
//
// The exam has been imported before when an exam row bears its stored name; a stored file
// that no row names is a leftover of an import or delete cut short and is replaced. So a
// repeat of an interrupted import always stores the exam, once.

struct StoredCopy
{
    std::string From;            // the export file
    std::string Name;            // its plain name in ExamFilesDir
};

struct ExamImport
{
    std::string SourceId;                 // what the instrument calls the patient
    ExamRecord Exam;                      // strExamID, Topographer, FileName, date, eye
    std::vector<StoredCopy> Copies;       // in copy order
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
