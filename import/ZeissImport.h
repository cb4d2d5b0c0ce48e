#pragma once

#include "common/PatientRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The key lines an import reads, in the order ReadCsvKeys fills them.
inline const std::vector<std::string> ZeissExportKeys = {
    "Patient_Last_Name", "Patient_First_Name", "Patient_ID", "Patient_BirthDate", "Patient_Gender",
    "Patient_Comment", "Exam_ID", "Exam_Site", "Exam_Date_Time"};

// Imports a Zeiss (Humphrey) CSV export: the identity is the last 40 characters of Exam_ID
// (refused unless a plain file name), the export is stored as identity + ".ZEI", the patient
// is found by Patient_ID. Exam and birth dates are checked before the database is touched.
void ImportZeissExam(PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo, const std::string& csvPath,
                     int32_t opticianId);

// Exam_Date_Time as the date conversion takes it: double quotes removed, "T" made a blank,
// and fractional seconds (".xx" at the end) dropped.
std::string CleanZeissDate(const std::string& text);
