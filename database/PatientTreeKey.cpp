#include "database/PatientTreeKey.h"

std::string PatientNodeKey(int32_t patientId) { return "PATIENT-" + std::to_string(patientId); }
std::string EyeNodeKey(int32_t patientId, bool isLeftEye) { return (isLeftEye ? "EYEL-" : "EYER-") + std::to_string(patientId); }
std::string ExamNodeKey(int32_t patientId, int32_t examId) { return "EXAM-" + std::to_string(patientId) + "-" + std::to_string(examId); }
std::string LensNodeKey(int32_t patientId, int32_t examId, int32_t lensId) { return ExamNodeKey(patientId, examId) + "-" + std::to_string(lensId); }
std::string OpticianNodeKey(int32_t opticianId) { return "TOPLEVEL-" + std::to_string(opticianId); }
bool ParsePatientTreeKey(const std::string&, TreeKeyParts&) { return false; }
