#pragma once

#include "common/ExamRecord.h"

#include <QSqlError>

#include <optional>
#include <string>
#include <vector>

// What the Exam rows say about stored exam file names. A stored file that no row names is
// a leftover of an import or a delete that was cut short, not an exam.

// Whether an exam row of the folder given by spare1 ("" for the exam-file folder itself)
// bears this stored name. Unknown, with the error in `failure`, when the rows could not be
// read: the file may be another exam's, so it is neither deleted nor replaced.
enum class RowCheck { NoRow, Named, Unknown };
RowCheck ExamRowNamesFile(const std::string& fileName, const std::string& spare1, QSqlError* failure = nullptr);

// The stored name of another exam of that folder that begins with fileName or with which
// fileName begins; empty when there is none. Nothing, with the error in `failure`, when the
// rows could not be read: a clash cannot be ruled out.
std::optional<std::string> ClashingExamFileName(const std::string& fileName, const std::string& spare1,
                                                QSqlError* failure = nullptr);

// The stored exams of the folder given by spare1 that own the stored file `file`: those among
// whose files (ExamOwnedFileNames) it is, byte for byte, whatever their make, so a Medmont
// exam "K1.XLB" owns the file a Keratron exam "K1" also counts among its own. Nothing, with
// the error in `failure`, when the rows could not be read: the file may be an exam's.
std::optional<std::vector<ExamRecord>> ExamsOwningFile(const std::string& file, const std::string& spare1,
                                                       QSqlError* failure = nullptr);
