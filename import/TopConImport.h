#pragma once

#include "common/PatientRecord.h"

#include <cstdint>
#include <string>

// Imports a TopCon binary export (a Windows path is resolved under the drive root). The
// identity is the file's digest, the file is stored as identity + ".TCN", the patient is
// found by trimmed last name + trimmed first name + "TopCon". A missing file or a failed
// digest ends silently; a file that is not a TopCon export, an unknown eye or a date that
// is no date is told, before the database is touched.
void ImportTopConExam(PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo, const std::string& fileName,
                      int32_t opticianId);
