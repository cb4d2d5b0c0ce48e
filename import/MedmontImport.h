#pragma once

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

// Imports a Medmont export (XML, versions 4 to 6) for its PatientID: the exam identity is the
// test ID (a plain file name, or the import is refused), the copy is stored as ID + ".mxf".
// Double quotes are removed from path first. Returns a MedmontImportResult; an exam seen
// before and a database failure (told by the database) return MedmontImported.
int32_t ImportMedmontExam(std::string& path, PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo,
                          int32_t opticianId);

// "12/25/2013" gives "25/12/2013": the first two "/"-separated fields swapped, the rest kept;
// a text with fewer than two "/" is returned as it is.
std::string SwapDayMonth(const std::string& text);
