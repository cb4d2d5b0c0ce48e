/*
 * Locates the program folder and fills it on first use. ProgramFolder works out the location on
 * each call, from the environment or from the platform's data location, and ProgramFilePath
 * appends a relative name to it. SetUpProgramFolder creates the folder tree with
 * MakeUserOnlyFolder, creating parents before children. It then copies each shipped default that
 * exists and is not yet in place, stopping with a message at the first failure.
 */
#include "catalogue/ProgramFolder.h"

#include "common/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
struct DefaultFile
{
    const char* source; // in the defaults folder
    const char* target; // in the program folder
};

// The two database files are the only entries whose target differs from their source; they go
// under data.
constexpr DefaultFile DefaultFiles[] = {
    {"USER.DAT", "USER.DAT"},
    {"PREFS.DAT", "PREFS.DAT"},
    {"SOLUTIONS.DAT", "SOLUTIONS.DAT"},
    {"BLENDRADII.DAT", "BLENDRADII.DAT"},
    {"CorviaLogo_QZ.JPG", "CorviaLogo_QZ.JPG"},
    {"BlankDatabaseLab.mdb", "data/BlankDatabaseLab.mdb"},
    {"CORVIADB.mdb", "data/CORVIADB.mdb"},
};

constexpr const char* EmptyFolders[] = {"data", "Data/KeratronTemp", "pdf", "XMLExport"};
// The default database opens with its exam-file folder beside it; patients' exams are
// readable by the user only.
constexpr const char* DefaultExamFilesFolder = "data/CORVIADB_ExamFiles";

void ReportSetUpFailure(const QString& what)
{
    ShowMessage(("Unable to set up the program folder: " + what).toStdString(), ProgramTitle,
                MsgIcon::Critical);
}
} // namespace

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("CORVIA_HOME");
    QString folder = !home.isEmpty()
        ? home
        : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/CORVIA";
    // Cleaning the absolute path removes a trailing slash and resolves "..". For example
    // "/srv/x/../prac/" becomes "/srv/prac".
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString ProgramFilePath(const QString& name)
{
    return ProgramFolder() + '/' + name;
}

QString DefaultsFolder()
{
    return QCoreApplication::applicationDirPath() + "/defaults";
}

bool MakeUserOnlyFolder(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // The recursion climbs to the root, whose parent path equals itself and stops it, so each
    // missing ancestor is created before its child.
    if (parent != info.absoluteFilePath() && !MakeUserOnlyFolder(parent))
        return false;
    // A failed mkdir still counts as success when the path is a directory by now.
    return QDir().mkdir(info.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        QFileInfo(info.absoluteFilePath()).isDir();
}

bool SetUpProgramFolder(const QString& defaultsFolder)
{
    const QString folder = ProgramFolder();
    if (!MakeUserOnlyFolder(folder)) {
        ReportSetUpFailure("the folder " + folder + " cannot be created.");
        return false;
    }
    for (const char* sub : EmptyFolders) {
        if (!MakeUserOnlyFolder(folder + '/' + sub)) {
            ReportSetUpFailure("the folder " + folder + '/' + sub + " cannot be created.");
            return false;
        }
    }
    // The exam-file folder sits under data, which the loop over EmptyFolders has already created.
    const QString examFiles = folder + '/' + DefaultExamFilesFolder;
    if (!MakeUserOnlyFolder(examFiles)) {
        ReportSetUpFailure("the folder " + examFiles + " cannot be created.");
        return false;
    }
    for (const DefaultFile& f : DefaultFiles) {
        const QString source = defaultsFolder + '/' + f.source;
        const QString target = folder + '/' + f.target;
        // A default missing from the shipped set is skipped silently. An existing target is never
        // overwritten, so the practice's edited files survive a rerun.
        if (!QFileInfo(source).isFile() || QFileInfo::exists(target))
            continue;
        if (!QFile::copy(source, target)) {
            ReportSetUpFailure("the file " + target + " cannot be written.");
            return false;
        }
        // The shipped copy may be read-only; the practice's own copy is theirs alone.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                          QFile::WriteUser);
    }
    return true;
}
