/*
 * Answers questions about stored exam file names within one folder, identified by Spare1 (NULL
 * counts as ''). ExamRowNamesFile counts the non-Manual rows that name a file exactly.
 * ClashingExamFileName looks for another name that is a prefix of the given one, or has it as a
 * prefix. ExamsOwningFile first narrows the rows by prefix, then keeps those whose
 * ExamOwnedFileNames list contains the file. Each reports a failed query through the optional
 * QSqlError and a distinct result (Unknown or nullopt), so callers can tell "no row" apart from
 * "could not read".
 */
#include "database/ExamFileRows.h"

#include "common/ExamFiles.h"
#include "database/Columns.h"
#include "database/DatabaseFile.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

RowCheck ExamRowNamesFile(const std::string& fileName, const std::string& spare1, QSqlError* failure)
{
    QSqlQuery q(DBConnection());
    const bool ran = q.prepare(QStringLiteral("SELECT Count(*) FROM Exam WHERE FileName = ? AND "
                                              "COALESCE(Spare1, '') = ? AND COALESCE(Topographer, '') <> 'Manual'"));
    q.addBindValue(Q(fileName));
    q.addBindValue(Q(spare1));
    // Count(*) always returns one row, so a missing row means a failure, just like a failed
    // prepare or exec; each of them gives Unknown.
    if (!ran || !q.exec() || !q.next()) {
        if (failure)
            *failure = q.lastError();
        return RowCheck::Unknown;
    }
    // Any count above zero gives Named, including two duplicate rows.
    return q.value(0).toInt() > 0 ? RowCheck::Named : RowCheck::NoRow;
}

std::optional<std::string> ClashingExamFileName(const std::string& fileName, const std::string& spare1,
                                                QSqlError* failure)
{
    // substr compares bytes exactly, where LIKE would ignore case and read wildcards.
    QSqlQuery q(DBConnection());
    // "AB" and "ABC" clash either way: the name "AB" matches the row "ABC" through the first
    // substr, and the name "ABC" matches the row "AB" through the second.
    q.prepare(QStringLiteral("SELECT FileName FROM Exam WHERE COALESCE(Spare1, '') = :folder AND FileName <> :name "
                             "AND FileName <> '' AND COALESCE(Topographer, '') <> 'Manual' AND "
                             "(substr(FileName, 1, length(:name)) = :name "
                             "OR substr(:name, 1, length(FileName)) = FileName) LIMIT 1"));
    q.bindValue(QStringLiteral(":folder"), Q(spare1));
    q.bindValue(QStringLiteral(":name"), Q(fileName));
    if (!q.exec()) {
        if (failure)
            *failure = q.lastError();
        return std::nullopt;
    }
    // An empty string means no clash, which is distinct from nullopt, the result for a failed
    // query.
    return q.next() ? q.value(0).toString().toStdString() : std::string();
}

std::optional<std::vector<ExamRecord>> ExamsOwningFile(const std::string& file, const std::string& spare1,
                                                       QSqlError* failure)
{
    // Every make's names begin with the exam's stored name: the rows whose name begins the
    // file's are the only candidates, and which of them own it is decided exactly below.
    QSqlQuery q(DBConnection());
    // ORDER BY id returns the owners in the order their rows were given ids.
    q.prepare(QStringLiteral("SELECT * FROM Exam WHERE COALESCE(Spare1, '') = :folder AND FileName <> '' AND "
                             "substr(:file, 1, length(FileName)) = FileName ORDER BY id"));
    q.bindValue(QStringLiteral(":folder"), Q(spare1));
    q.bindValue(QStringLiteral(":file"), Q(file));
    if (!q.exec()) {
        if (failure)
            *failure = q.lastError();
        return std::nullopt;
    }
    std::vector<ExamRecord> owners;
    while (q.next()) {
        const QSqlRecord row = q.record();
        ExamRecord e = ExamFromRow(row);
        // Only "r" or "R" counts as the right eye; an empty or other value is read as the left
        // eye.
        e.IsLeftEye = row.value("eye").toString().toUpper() != "R";
        const std::vector<std::string> names = ExamOwnedFileNames(e.Topographer, e.FileName);
        // Ownership needs an exact match against the full list of names the exam's make produces.
        if (std::find(names.begin(), names.end(), file) != names.end())
            owners.push_back(e);
    }
    return owners;
}
