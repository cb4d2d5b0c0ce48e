#pragma once

#include "common/PatientRecord.h"

#include <cstdint>
#include <string>

// 1: Keratograph (export folder C:\TOPO); any other value: Easygraph (C:\EASYGRPH). Set by
// the menu command before the import.
extern int32_t OculusVariant;

// 0 when the text holds "/", else 1 when it holds ".", else 2.
int32_t DateSeparatorKind(const std::string& text);

// The date text with its separator adapted to the program's short date form ("dd/mm/yyyy",
// ShortDateText): a "." date gets "/" separators; any other text is returned unchanged. The
// process locale plays no part, so a patient's source id never changes with it.
std::string MatchSystemDateSeparator(const std::string& text);

// The items of the last line of EXPORT.CSV (";"-separated) that the import uses.
struct OculusExportEntry
{
    std::string LastName;
    std::string FirstName;
    std::string BirthText;   // as written; empty when not given
    std::string ExamText;    // date and time, the date's separator adapted
    bool IsLeftEye = false;
    std::string SimK;        // "p flat steep axis", decimal commas made points
};

// Reads the last line of the export list at path. False when the file cannot be read
// (silently), or after a message when the line has fewer than 16 fields or names no eye.
bool ReadOculusExportList(const std::string& path, OculusExportEntry& out);

// Imports the exam of the last line of EXPORT.CSV in `folder` (empty: the Windows folder of
// OculusVariant under the drive root) with CORNEA.OD/OS and CURVAT.OD/OS, found by name
// without regard to case. The identity is the digest of the CORNEA file; the files are
// stored as identity + ".COR" and ".CRV"; Spare2 keeps the instrument's "p flat steep axis".
// A missing folder, file or digest ends silently; every other refusal is told. The birth date
// is read only for a new patient.
void ImportOculusExam(PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo, const std::string& folder,
                      int32_t opticianId);
