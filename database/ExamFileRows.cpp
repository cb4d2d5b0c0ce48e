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

bool ExamRowNamesFile(const std::string& fileName, const std::string& spare1)
{
    QSqlQuery q(DBConnection());
    q.prepare(QStringLiteral("SELECT 1 FROM Exam WHERE FileName = ? AND COALESCE(Spare1, '') = ? "
                             "AND COALESCE(Topographer, '') <> 'Manual' LIMIT 1"));
    q.addBindValue(Q(fileName));
    q.addBindValue(Q(spare1));
    return q.exec() && q.next();
}

std::string ClashingExamFileName(const std::string& fileName, const std::string& spare1)
{
    // substr compares bytes exactly, where LIKE would ignore case and read wildcards.
    QSqlQuery q(DBConnection());
    q.prepare(QStringLiteral("SELECT FileName FROM Exam WHERE COALESCE(Spare1, '') = :folder AND FileName <> :name "
                             "AND FileName <> '' AND COALESCE(Topographer, '') <> 'Manual' AND "
                             "(substr(FileName, 1, length(:name)) = :name "
                             "OR substr(:name, 1, length(FileName)) = FileName) LIMIT 1"));
    q.bindValue(QStringLiteral(":folder"), Q(spare1));
    q.bindValue(QStringLiteral(":name"), Q(fileName));
    if (q.exec() && q.next())
        return q.value(0).toString().toStdString();
    return {};
}
