// An exchange package imported for an optician of an open database. What an import
// stores is taken out again, so every input meets the same database and folders.
#include "FuzzInput.h"

#include "catalogue/ProgramFolder.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "exchange/OpticianImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace {

// Id of the one optician row added at initialisation, kept as text; every imported package is
// attached to this optician.
std::string opticianId;

// Runs a statement on the program's connection and stops the run with a finding if the statement
// fails, because leftover rows would let one input change what the next one meets.
void Exec(const QString& sql)
{
    QSqlQuery q(DBConnection());
    if (!q.exec(sql))
        Finding("the scratch database refused a statement");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so the application object lasts for the whole run instead of ending with this call.
    static QCoreApplication app(*argc, *argv);
    SetUpScratchProgramFolder();
    QString path;
    if (!OpenDBAccess2000(path))
        Finding("the scratch database did not open");
    QSqlQuery q(DBConnection());
    q.prepare(QStringLiteral("INSERT INTO Optician (name) VALUES (?)"));
    q.addBindValue(QStringLiteral("Fuzz Optics"));
    if (!q.exec())
        Finding("no optician row");
    // The id of the row just inserted, as decimal text; for example, id 1 becomes "1".
    opticianId = std::to_string(q.lastInsertId().toInt());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = WriteScratchFile("package.zip", data, size);
    // Only a successful import stores rows. Those rows are removed and the working state is reset,
    // while the optician row stays for the next input.
    if (ImportOpticianZip(path, opticianId)) {
        Exec(QStringLiteral("DELETE FROM Lens"));
        Exec(QStringLiteral("DELETE FROM Exam"));
        Exec(QStringLiteral("DELETE FROM Patient"));
        ResetWorkingState();
    }
    // The optician's exam-file folder is removed whether or not the import succeeded, so files
    // from one input never carry over to the next.
    QDir(QString::fromStdString(ExamFilesDir) + QStringLiteral("/Fuzz Optics")).removeRecursively();
    return 0;
}
