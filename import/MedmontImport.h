#pragma once

#include "common/ExamRecord.h"
#include "common/PatientRecord.h"

#include <cstdint>
#include <string>

// Results of ImportMedmontExam.
enum MedmontImportResult : int32_t {
    MedmontImported = 0,     // also for an exam seen before
    MedmontXmlError = 1,     // a parse error, a missing element, a date or ID that cannot be used
    MedmontCopyError = 2,
    MedmontUnknownVersion = 3,
};

// What an import takes from a Medmont export before the database is touched.
struct MedmontExport
{
    std::string SourceId;    // the test's PatientID
    ExamRecord Exam;         // strExamID, Topographer, FileName, date, eye
    bool HasPatient = false; // the Patient element of that ID was read whole
    PatientRecord Patient;   // names, DOB, notes, sex and refraction, when HasPatient
    std::string Note;        // what the report adds about missing refraction details
};

// Reads the export at path (no document type, no entity is loaded). MedmontImported when
// the test was read, else the MedmontImportResult after its message; `out` is then partly
// filled and must not be used.
int32_t ReadMedmontExport(const std::string& path, MedmontExport& out);

// Imports a Medmont export (XML, versions 4 to 6) for its PatientID: the exam identity is the
// test ID (a plain file name, or the import is refused), the copy is stored as ID + ".mxf".
// Double quotes are removed from path first. Returns a MedmontImportResult; an exam seen
// before and a database failure (told by the database) return MedmontImported.
int32_t ImportMedmontExam(std::string& path, PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo,
                          int32_t opticianId);

// "12/25/2013" gives "25/12/2013": the first two "/"-separated fields swapped, the rest kept;
// a text with fewer than two "/" is returned as it is.
std::string SwapDayMonth(const std::string& text);
