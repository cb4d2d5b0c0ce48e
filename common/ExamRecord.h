#pragma once

#include "common/Date.h"
#include "common/OneBasedArray.h"

#include <cstdint>
#include <string>

// One lens of an exam: the lens's row id, its exam's id and the id as decimal text.
struct LensRef
{
    int32_t LensID = 0;
    int32_t ExamID = 0;
    std::string LensKey;
};

// One topography exam: one row of table Exam with its lenses (newest first).
// Radii in mm, axis in degrees. A default-made exam is empty: id 0, numbers 0,
// texts empty, date 1/1/1900, no lenses.
struct ExamRecord
{
    int32_t id = 0;                 // 0 while the exam has no row
    std::string strExamID;          // the exam's identity
    int32_t PatientID = 0;
    std::string Topographer;        // "Medmont", "Keratron", "Oculus", "Zeiss", "TopCon" or "Manual"
    std::string FileName;           // raw file in the exam-file folder
    Date date;
    bool IsLeftEye = false;         // column eye: "L" when true, "R" when false
    double R0Flat = 0;
    double R0Steep = 0;
    double PFlat = 0;
    double PSteep = 0;
    double FlatAxis = 0;
    int32_t Classify = 0;
    int32_t Classify2 = 0;
    double X1 = 0;
    double X2 = 0;
    std::string Spare1;
    std::string Spare2;
    OneBasedList<LensRef> LensRefs; // newest first
    int32_t LensCount = 0;          // entries of LensRefs
    uint64_t StoredStamp = 0;       // digest of the row as last loaded; 0 while not loaded
};
