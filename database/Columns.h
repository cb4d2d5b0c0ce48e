#pragma once

#include "common/ExamRecord.h"
#include "common/LensRecord.h"
#include "common/PatientRecord.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <string>
#include <vector>

// What a column holds: Long (32-bit), Double, flag (true stored as -1), Date (stored as
// "yyyy-mm-dd hh:mm:ss" text), or text (fixed length `width`, or variable when width is 0).
enum class ColumnKind { Long, Double, Flag, Date, Text };

// One column of a table and the record member it is read into and written from.
template <class Record>
struct Column
{
    std::string name;
    ColumnKind kind;
    int width = 0;                                // characters of a fixed text; 0 = variable
    std::function<void*(Record&)> member;

    void* In(Record& r) const { return member(r); }
    const void* In(const Record& r) const { return member(const_cast<Record&>(r)); }
};

// Converts a stored value into the member. False, with the member untouched, when the value
// is Null or cannot be converted (a text where a number belongs, a number out of range,
// a non-finite number, a date that names no real day).
bool ReadColumnValue(const QVariant& value, ColumnKind kind, int width, void* member);

// The member as the value to bind. A non-finite Double binds as Null; a fixed text binds
// at its full length, blank-padded.
QVariant ColumnValue(ColumnKind kind, int width, const void* member);

// Table Lens: the 180 columns in the order the lens is read. CLType is the second column of
// cl_type: both are written from the member and read into it in this order. id is read,
// never written.
const std::vector<Column<LensRecord>>& LensColumns();

// How a Patient column is read back.
enum class PatientLoadRule { AsStored, Trimmed, Hvid, HvidFromText };

struct PatientColumn
{
    Column<PatientRecord> column;
    PatientLoadRule rule = PatientLoadRule::AsStored;
};

// Table Patient: the stored members as SavePatient writes them, strPatientID included and
// id, sourceid, opticianid left out. lt_hvid is kept as text in column lt_va_notes.
const std::vector<PatientColumn>& PatientColumns();

// Table Exam: every column except id and eye (IsLeftEye is stored as "L" or "R").
const std::vector<Column<ExamRecord>>& ExamColumns();
// The id and the ExamColumns of a row of table Exam; its eye, stamp and lenses are the caller's.
ExamRecord ExamFromRow(const QSqlRecord& row);

// Table Rigid_mat and soft_mat: every member of the material records, mat_id first.
const std::vector<Column<RigidMat>>& RigidMatColumns();
const std::vector<Column<SoftMat>>& SoftMatColumns();

// The left HVID written into lt_va_notes: C-locale number text ("11.2").
std::string HvidToText(double hvid);
// Reads that text in either the C form or a decimal-comma form ("11,2"); false when it is
// not a number.
bool HvidFromText(const std::string& text, double& hvid);
