#pragma once

#include "common/ExamRecord.h"

#include <string>

// Clears InstrumentSimK, then fills it from the exam's stored data by its Topographer
// ("Medmont" and "Zeiss": the stored export; "Keratron": the stored .PUP; "TopCon": the
// stored .TCN header; "Oculus": the exam's Spare2 text). Others leave it cleared. A Zeiss K
// of 0 stops the reading as a missing value does. Never fails aloud: a missing file or element, or a Medmont angle or
// eccentricity too large to give a finite axis or shape factor, stops the reading and
// leaves the members not yet read at 0.
void ReadInstrumentSimK(const ExamRecord& exam);

// Derives FinalSimK (all but TiltDegrees and Topographer) from InstrumentSimK and
// CurrentExam by topographer ("Medmont", "Oculus", "Zeiss", "Keratron", "TopCon",
// "Manual"; compared trimmed). Another text shows "Unknown Topographer in FinaliseSimK"
// and is treated as "Keratron".
void FinaliseSimK(const std::string& topographer);
