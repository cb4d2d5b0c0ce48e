#pragma once

#include "common/ExamRecord.h"
#include "common/LensRecord.h"

#include <cstdint>

// Lenses between memory and table Lens, one column per stored member (LensColumns()).
// A failing statement is told to the user and the operation returns false.

// Reads the row with that id into `lens` as stored, starting from a cleared record, so
// nothing of the lens held before survives (a Null column gives the cleared value); the
// material records stay cleared. False, `lens` untouched, when there is no such row.
bool ReadLensRow(int32_t lensId, LensRecord& lens);

// ReadLensRow, then the material:
// a rigid lens gets its Rigid_mat row, or "Brevan RV" with tint "Blue" when its mat_id
// has none (mat_id keeps the stored number); a soft lens gets its soft_mat row.
// False, `lens` untouched, when there is no such row.
bool LoadLens(int32_t lensId, LensRecord& lens);

// Writes every column into the row with the lens's id, or into a new row when the id is
// 0 or its row is gone; the lens's id then holds the row's id. cl_type goes to both
// cl_type and CLType.
bool SaveLens(LensRecord& lens);

// Sets the lens's ExamID to the exam's id, then SaveLens. Refused, after a message and
// with the lens untouched, when no Exam row has the exam's id and strExamID (the exam was
// deleted, or belongs to another database file).
bool SaveExamLens(const ExamRecord& exam, LensRecord& lens);

// Stores a copy of lens `lensId` as a new lens of the same exam: blend_descript
// "/ COPY " and the old fitting date-time, date_fitted now, everything else as loaded;
// adds its node to the tree. False, with nothing stored, when the lens has no row.
bool CopyLens(int32_t patientId, int32_t lensId);
