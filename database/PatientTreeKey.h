#pragma once

#include <cstdint>
#include <string>

// Keys of the patient tree's nodes: "TOPLEVEL", "TOPLEVEL-" + optician id,
// "PATIENT-" + patient id, "EYER-" / "EYEL-" + patient id, "EXAM-" + patient id + "-" +
// exam id, "LENS-" + patient id + "-" + exam id + "-" + lens id; ids as decimal text.

std::string PatientNodeKey(int32_t patientId);
std::string EyeNodeKey(int32_t patientId, bool isLeftEye);
std::string ExamNodeKey(int32_t patientId, int32_t examId);
std::string LensNodeKey(int32_t patientId, int32_t examId, int32_t lensId);
std::string OpticianNodeKey(int32_t opticianId);

// A key taken apart. kind is the text before the first "-" (the whole key when it has
// none). For the kinds TOPLEVEL (optician id in patientId), PATIENT, EYER, EYEL, EXAM and
// LENS the ids that kind carries are read, each a whole number of digits only within
// 0..2147483647; other kinds carry no ids.
struct TreeKeyParts
{
    std::string kind;
    bool hasDash = false;
    int32_t patientId = 0;
    int32_t examId = 0;
    int32_t lensId = 0;
};

// False, `out` untouched, when a known kind has a missing, extra or malformed id.
bool ParsePatientTreeKey(const std::string& key, TreeKeyParts& out);
