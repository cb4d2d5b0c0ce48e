#pragma once

#include "common/LensRecord.h"
#include "common/RigidMat.h"
#include "common/SoftMat.h"

#include <cstdint>
#include <string>

// The lens material catalogue: tables Rigid_mat and soft_mat on the open connection
// "DBConnection". Every procedure opens and closes its own query; none opens, closes or
// replaces the connection. A database failure (no open database, a missing table or
// column, an empty column where a value is needed, a value that is no number) is shown
// in one information box with the procedure's title and gives the failure result; on
// failure nothing of the row being added or changed is written and an out record is left
// as it was. Names are compared without leading and trailing blanks unless said otherwise.

// Adds the material as a new row and returns the mat_id the database gave it. When a row's
// trimmed mat_name already equals the material's trimmed mat_name (letter case counts) the
// user is asked first; -1 when the user answers No or the write failed. lot_num is not
// written; dbl1..dbl4 are set to 0.
int32_t DBAddRigidMat(const RigidMat& material);
// The same for soft_mat: every member but mat_id is written, comments trimmed, num_tints 0.
int32_t DBAddSoftMat(const SoftMat& material);

// Rewrites the row with the material's mat_id (all that DBAddRigidMat writes but dbl1..dbl4,
// so lot_num stays as stored). False, without a message, when no row has that id.
bool DBUpdateRigidMat(const RigidMat& material);
// The same for soft_mat, lot_num included, comments untrimmed; num_tints stays as stored.
bool DBUpdateSoftMat(const SoftMat& material);

// Deletes the row with that id, without asking. False, without a message, when none has it.
bool DBDeleteRigidMatByID(int32_t matId);
bool DBDeleteSoftMatByID(int32_t matId);

// How many stored lenses name the material: rigid lenses for a rigid one, soft lenses for a
// soft one. False, after the database's message, when they cannot be counted.
bool CountLensesWithMaterial(int32_t matId, bool rigid, int32_t& count);

// Fills the whole record from the row with that mat_id; texts cut or padded to their widths,
// an empty lot_num read as blank. False, record untouched, when no row has the id.
bool DBFindRigidMatByID(int32_t matId, RigidMat& material);
// The same for soft_mat (an empty lot_num is a failure here); the record's mat_id is matId.
bool DBFindSoftMatByID(int32_t matId, SoftMat& material);
// The first row whose mat_name equals the name, compared as the database compares its texts
// (letter case ignored) and without trailing blanks on either side; the name is a bound
// value, so quotes in it are plain characters. False, record untouched, when none matches.
bool DBFindRigidMatByName(const std::string& name, RigidMat& material);

// Every row in table order as a short entry: tints 1..num_tints trimmed, the rest empty.
// True also for an empty table. False, list empty, on failure, which includes a row whose
// num_tints lies outside 0..10.
bool DBFindAllRigidMatSimple(RigidMatListType& list);
bool DBFindAllSoftMatSimple(SoftMatListType& list);

// Refill RigidMatList / SoftMatList (WorkingState.h); each is left empty when reading fails.
void LoadRigidMatList();
void LoadSoftMatList();

// The 1-based index in RigidMatList of the first entry whose trimmed mat_name equals the name
// exactly (the name itself is not trimmed, letter case counts); -1 when there is none.
int32_t FindRigidMatIndex(const std::string& name);

// DBFindRigidMatByName; false when the material was not found or anything failed.
bool TryFindRigidMatByName(const std::string& name, RigidMat& material);

// Looks up the trimmed material name and, when found, writes the lens's mat_id, its whole
// embedded RigidMat and its tint (cut or padded to 25, not checked against the material's
// tints), and nothing else. Returns the same answer as `found`; the lens is untouched when
// the material is not found. Shows nothing of its own for a name that is not there.
bool SetLensMaterial(LensRecord& lens, const std::string& materialName, const std::string& tint, bool& found);
