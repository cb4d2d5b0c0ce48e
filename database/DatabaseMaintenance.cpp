#include "database/DatabaseMaintenance.h"

int32_t CutPatientID = 0;
int32_t CutExamID = 0;
int32_t CutExamPatientID = 0;

void DeleteSelectedItem() {}
void DeleteAllData() {}
bool ClearDatabase() { return false; }
bool DeletePatient(int32_t) { return false; }
bool DeleteExam(int32_t, int32_t) { return false; }
bool DeleteLens(int32_t, int32_t, int32_t) { return false; }
void DeleteExamFiles(const std::string&, const std::string&) {}
bool DeleteFolderContents(const QString&) { return false; }
void SwapExamEye() {}
bool CutSelectedItem() { return false; }
bool PasteCutItems() { return false; }
bool MovePatientExams(int32_t, int32_t) { return false; }
bool MoveExam(int32_t, int32_t, int32_t) { return false; }
