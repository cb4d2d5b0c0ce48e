#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Deleting, swapping an exam's eye, and cutting and pasting exams between patients, on the
// node selected in the patient tree. Questions and messages go through Ui() (no icon,
// title "CORVIA"); every change of several rows is one transaction, so a failure leaves
// the database as it was and is told to the user.

// What is marked to be cut (0 = none); a patient's exams or one exam, never both.
extern int32_t CutPatientID;
extern int32_t CutExamID;
extern int32_t CutExamPatientID;

// Deletes the selected patient, exam or lens after a Yes/No question.
void DeleteSelectedItem();
// After a Yes/No question, ClearDatabase.
void DeleteAllData();
// Deletes every patient, exam and lens (opticians stay), refills the tree, and empties
// the open database's exam-file folder (EmptyExamFilesFolder) and the Keratron drop folder.
bool ClearDatabase();
// Deletes the patient with its exams, lenses, tree branch and exam files; ShowPatient.
// `listedExams` are the ids of the exams the user saw under the patient: when the stored
// exams differ (another program moved or imported one meanwhile) nothing is deleted, the
// user is told and the tree is drawn again.
bool DeletePatient(int32_t patientId, std::vector<int32_t> listedExams);
// Deletes the exam with its lenses, node and exam files; refreshes the patient's branch;
// reloads CurrentPatient when it is that patient; empties CurrentExam and CurrentLens when
// they belong to the deleted exam. Refused, told and the tree drawn again, when the exam is
// no longer that patient's.
bool DeleteExam(int32_t patientId, int32_t examId);
// Deletes the lens and its node, refreshes the branch and selects the exam; refused like
// DeleteExam when the lens is no longer under that exam of that patient.
bool DeleteLens(int32_t patientId, int32_t examId, int32_t lensId);
// Moves the selected exam to the other eye after an OK/Cancel question. Swaps and moves read,
// check and write in one transaction: an exam changed by another program since the question
// is refused, told, and the tree drawn again.
void SwapExamEye();
// Marks the selected patient's exams or the selected exam; true when something is marked.
bool CutSelectedItem();
// Moves what is marked to the selected patient; true when moved or nothing was marked.
bool PasteCutItems();
// Moves every exam of `from` to `to` after an OK/Cancel question; true when moved.
bool MovePatientExams(int32_t from, int32_t to);
// Moves one exam of `from` to `to` after an OK/Cancel question; true when moved.
bool MoveExam(int32_t examId, int32_t from, int32_t to);
