#pragma once

#include "common/Date.h"
#include "common/ExamRecord.h"
#include "common/LensRecord.h"
#include "common/OneBasedArray.h"

#include <cstdint>
#include <string>

// One patient: details, spectacle prescriptions and keratometry per eye, the exams of each
// eye (1-based lists) and a work lens. Powers in D, lengths in mm, angles in degrees.
// A default-made record is what ClearPatient leaves: numbers 0, texts empty, flags false,
// dates 1/1/1900, no exams.
struct PatientRecord
{
    int32_t id = 0;                 // row id; 0 while the record belongs to no row
    std::string strPatientID;       // patient number
    int32_t LeftExamCount = 0;
    int32_t RightExamCount = 0;
    int32_t CurrentLeftExam = 0;    // position in LeftExams; 0 = none
    int32_t CurrentRightExam = 0;   // position in RightExams; 0 = none
    OneBasedList<ExamRecord> LeftExams;
    OneBasedList<ExamRecord> RightExams;
    LensRecord WorkLens;            // quick fits, editors and the tree put a lens here
    Date OriginalDate;
    int32_t UserID = 0;
    std::string PhotoPath;          // "MANUAL" for a patient made from typed keratometry
    bool IsMale = false;
    std::string title;
    std::string FirstName;
    std::string MiddleName;
    std::string LastName;
    std::string PxRef;
    Date DOB;
    std::string AccountNo;
    std::string Practice;
    std::string TelNum;
    std::string Addr1;
    std::string Addr2;
    std::string Addr3;
    std::string PostCode;
    double rt_sph_pwr = 0;
    double rt_cyl_pwr = 0;
    double rt_axis = 0;
    double rt_bvd = 0;
    double rt_hvid = 0;
    double rt_reading_add = 0;
    std::string rt_va;
    std::string rt_va_notes;
    double lt_sph_pwr = 0;
    double lt_cyl_pwr = 0;
    double lt_axis = 0;
    double lt_bvd = 0;
    double lt_hvid = 0;             // stored as text in column lt_va_notes
    double lt_reading_add = 0;
    std::string lt_va;
    std::string lt_va_notes;        // memory only: every load leaves it empty
    std::string keratometer;
    double rt_flat_k = 0;
    double rt_flat_along = 0;
    double rt_steep_k = 0;
    double rt_p_value = 0;
    double lt_flat_k = 0;
    double lt_flat_along = 0;
    double lt_steep_k = 0;
    double lt_p_value = 0;
    bool rt_lens1_flag = false;
    bool rt_lens2_flag = false;
    bool lt_lens1_flag = false;
    bool lt_lens2_flag = false;
    std::string Notes;
    uint64_t StoredStamp = 0;       // digest of the row as last loaded; 0 while not loaded
};

// Position, in its eye's list, of the exam the last GetExamByID found; 0 when it found none.
extern int32_t ExamListPosition;

// A copy of the first exam of the patient (left list, then right) whose id is examId, and
// its position in ExamListPosition; an empty exam and 0 when there is none.
ExamRecord GetExamByID(const PatientRecord& patient, int32_t examId);
// The same with the id given as decimal text (read as the number reader reads it).
ExamRecord GetExamByID(const PatientRecord& patient, const std::string& examId);

// Sets the record to its defaults, leaving WorkLens as it was.
void ClearPatient(PatientRecord& patient);
