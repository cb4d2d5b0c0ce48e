/*
 * Looks up exams by id across both eye lists and leaves the found position in the global
 * ExamListPosition. ClearPatient resets a patient but keeps its work lens.
 */
#include "common/PatientRecord.h"

#include "common/NumberFormat.h"

#include <cmath>

int32_t ExamListPosition = 0;

ExamRecord GetExamByID(const PatientRecord& patient, int32_t examId)
{
    // The left list is searched first, so an id present in both lists returns the left copy.
    for (const OneBasedList<ExamRecord>* list : {&patient.LeftExams, &patient.RightExams}) {
        for (int n = 1; n <= list->Count(); ++n) {
            if ((*list)(n).id == examId) {
                ExamListPosition = n;
                return (*list)(n);
            }
        }
    }
    ExamListPosition = 0;
    return ExamRecord{};
}

ExamRecord GetExamByID(const PatientRecord& patient, const std::string& examId)
{
    const double v = Val(examId);
    // A text that names no whole 32-bit number matches no exam.
    if (!(v >= -2147483648.0 && v <= 2147483647.0) || v != std::floor(v)) {
        ExamListPosition = 0;
        return ExamRecord{};
    }
    return GetExamByID(patient, static_cast<int32_t>(v));
}

void ClearPatient(PatientRecord& patient)
{
    // The lens is copied out first because assigning the whole record would reset it.
    const LensRecord keep = patient.WorkLens;
    patient = PatientRecord{};
    patient.WorkLens = keep;
}
