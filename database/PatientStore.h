#pragma once

#include "common/PatientRecord.h"

#include <QSqlError>
#include <QSqlRecord>

#include <cstdint>
#include <string>

// Patients and exams between memory and the open database. Every value is bound.
// A failing statement is told to the user (a critical box titled "CORVIA") and the
// operation returns false, leaving the database as it was.

// Finds the patient whose sourceid is `sourceId` and loads it: true. Otherwise adds a
// patient row (strPatientID and sourceid both `sourceId`, opticianid `opticianId`), adds
// its branch to the tree, loads it and returns false. An empty source id never matches:
// a new one (date-time text and a number below 10000) is generated into `sourceId`.
// The record is left unchanged when nothing could be found or added.
bool FindOrAddPatient(std::string& sourceId, PatientRecord& patient, int32_t opticianId);

enum class PatientLookup { Found, NotFound, Failed };
// Finds and loads the patient whose sourceid is `sourceId` (the first by id), adding
// nothing; an empty source id is never found. Failed after the database's message.
PatientLookup FindPatientBySourceId(const std::string& sourceId, PatientRecord& patient);

// Saves the patient row and every exam, then reloads the record (WorkLens kept). The row
// is the one with the record's id; a record with id 0 goes to the first row whose
// strPatientID or sourceid equals its trimmed strPatientID (blanks and case ignored).
// Nothing is saved, after a message, when there is no such row, when the record's row
// is gone or no longer holds its number, or when one of its exams' rows now belongs to
// another patient (a record loaded from another database file). Nothing is saved either
// when the patient's row or one of its exams' rows changed since the record was loaded
// (see SaveRefusedAsStale). The writes are one transaction (they join an open
// ScopedTransaction, whose owner then rolls back); a failure names the failing
// statement's reason, and a patient FindOrAddPatient added goes again, row and tree
// branch, when its first save fails. With `refreshNode` the tree branch is replaced.
bool DBSave(PatientRecord& patient, bool refreshNode);

// DBSave of a renamed patient: in the same transaction the row's strPatientID and sourceid
// become `newPatientID` (the record's strPatientID as well). Found by the old number.
bool DBSaveRenamed(PatientRecord& patient, const std::string& newPatientID, bool refreshNode);

// Reads the patient with the record's id, its exams (in id order, so an appended exam
// stays last) and their lens references (newest first). The current exam of each eye is
// the one with the latest date after 1/1/1900. HVIDs missing or not positive load as
// 11.8. False, record untouched, when there is no row or a query fails.
bool LoadPatient(PatientRecord& patient);

// Writes the stored members to the row with the record's id, then every exam of both
// lists (as copies carrying the patient's id). Only DBSave calls it, inside its transaction.
bool SavePatient(const PatientRecord& patient);

// The failing statement's error of the last SavePatient or SaveExam that failed.
QSqlError LastSaveError();
// True when the last DBSave was refused because the patient's stored rows changed since the
// record was loaded (another program saved, moved or swapped them): nothing was written, the
// user was told, and the record was loaded afresh.
bool SaveRefusedAsStale();

// A digest of every column of a row read with "SELECT *", to tell whether the row changed
// since it was read (the stamps LoadPatient keeps in the records are of this kind).
uint64_t RowStamp(const QSqlRecord& row);

// Writes the exam to its row, or to a new row when its id is 0, and sets its id. An exam
// whose row has been deleted is not written again.
bool SaveExam(ExamRecord& exam);
