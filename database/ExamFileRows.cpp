#include "database/ExamFileRows.h"

#include "database/DatabaseFile.h"

#include <QSqlQuery>
#include <QVariant>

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
    if (!ran || !q.exec() || !q.next()) {
        if (failure)
            *failure = q.lastError();
        return RowCheck::Unknown;
    }
    return q.value(0).toInt() > 0 ? RowCheck::Named : RowCheck::NoRow;
}

std::optional<std::string> ClashingExamFileName(const std::string& fileName, const std::string& spare1,
                                                QSqlError* failure)
{
    // substr compares bytes exactly, where LIKE would ignore case and read wildcards.
    QSqlQuery q(DBConnection());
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
    return q.next() ? q.value(0).toString().toStdString() : std::string();
}
