/*
 * Carries out the File menu's database commands. Each asks for a path with Ui()'s chooser, refuses
 * the reserved template, has the host settle the page's edits, then changes the open database.
 * OpenAndRecord records a successful open in CurrentDatabasePath, the settings store and the
 * caption; after a failed open it falls back to the database open before.
 */
#include "mainwindow/DatabaseCommands.h"

#include "catalogue/ProgramFolder.h"
#include "common/FixedText.h"
#include "common/UiServices.h"
#include "database/DatabaseFile.h"

#include <QFileInfo>

namespace {

constexpr const char* OpenFilter = "Database File(*.mdb)";
constexpr const char* NewFilter = "Microsoft Access DB(*.mdb)";

QString DatabaseStartFolder()
{
    return ProgramFilePath(QStringLiteral("data"));
}

void ShowReservedFileMessage()
{
    Ui().MsgBox(ReservedFileMessage, ProgramTitle, MsgButtons::OK, MsgIcon::None);
}

QString Chosen(const std::string& path)
{
    return path.empty() ? QString() : WithDatabaseExtension(QString::fromStdString(path));
}

} // namespace

QString WindowCaption()
{
    if (!IsDatabaseOpen())
        return QString::fromLatin1(ProgramTitle);
    return QStringLiteral("CORVIA: ") + QString::fromStdString(TrimBlanks(CurrentDatabasePath.toStdString()));
}

bool IsReservedDatabaseName(const QString& path, const QString& reservedStart)
{
    // With no separator both searches give -1, so cut + 1 is 0 and the whole path is taken as the
    // name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1).toLower();
    // Example: with "blankdatabase.mdb", both "D:/data/BlankDatabase.mdb" and
    // "blankdatabase.mdb.bak" are refused.
    return name.startsWith(reservedStart.toLower());
}

bool IsTemplateDatabase(const QString& path)
{
    const QString a = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a new path never matches.
    // Comparing canonical forms also catches the template reached through another spelling or a
    // symbolic link.
    return !a.isEmpty() && a == QFileInfo(TemplateDatabasePath()).canonicalFilePath();
}

QString WithDatabaseExtension(const QString& path)
{
    const QFileInfo info(path);
    // Example: "clinic" becomes "clinic.mdb"; "clinic.db", and an existing file named "clinic",
    // pass unchanged.
    if (!info.suffix().isEmpty() || info.exists())
        return path;
    return path + QStringLiteral(".mdb");
}

bool DatabaseCommands::OpenAndRecord(const QString& path)
{
    const QString previousPath = CurrentDatabasePath;
    // Both values are read before the attempt, since a failed attempt leaves the earlier database
    // closed.
    const QString previousOpen = IsDatabaseOpen() ? DBConnection().databaseName() : QString();

    QString opened = path;
    if (OpenDBAccess2000(opened)) {
        CurrentDatabasePath = opened;
        // Shown records are forgotten before the tree is refilled, so nothing from the previous
        // database stays in view.
        m_host.ForgetShownRecords();
        m_host.RefillPatientTree();
        SaveDatabaseSetting();
        m_host.ShowCaption(WindowCaption());
        return true;
    }
    // OpenDBAccess2000 closed the database that was open; it stays the one in use.
    CurrentDatabasePath = previousPath;
    if (!previousOpen.isEmpty()) {
        QString again = previousOpen;
        // The reopen's result is not checked. The caption below is worked out afterwards, so it
        // names a database only if one is open.
        OpenDBAccess2000(again);
    }
    m_host.ShowCaption(WindowCaption());
    return false;
}

void DatabaseCommands::NewDatabase()
{
    // CreateDatabase never replaces a file: the chooser does not offer it.
    const QString path = Chosen(Ui().ChooseNewFile("New Database", DatabaseStartFolder().toStdString(), NewFilter));
    // Edits are settled after a path is chosen and before CreateDatabase, so a user who stays with
    // the edits gets no new file.
    if (path.isEmpty() || !m_host.SettlePendingEdits())
        return;
    BusyPointer busy;
    if (!CreateDatabase(path))
        return;
    OpenAndRecord(path);
}

bool DatabaseCommands::OpenDatabase()
{
    const QString path = Chosen(Ui().ChooseOpenFile("Open Database", DatabaseStartFolder().toStdString(), OpenFilter));
    if (path.isEmpty())
        return false;
    // The blank template is what new databases are copied from: never opened or edited.
    if (IsReservedDatabaseName(path, QStringLiteral("blankdatabase.mdb")) || IsTemplateDatabase(path)) {
        ShowReservedFileMessage();
        return false;
    }
    if (!m_host.SettlePendingEdits())
        return false;
    return OpenAndRecord(path);
}

void DatabaseCommands::SaveDatabaseAs()
{
    const QString start = CurrentDatabasePath.isEmpty() ? DatabaseStartFolder() : CurrentDatabasePath;
    // RenameDatabase never replaces a file: the chooser does not offer it.
    const QString path = Chosen(Ui().ChooseNewFile("Save Current Database As", start.toStdString(), OpenFilter));
    if (path.isEmpty())
        return;
    // The shorter prefix refuses any name beginning "blankdatabase", such as "BlankDatabase2.mdb".
    // The second test refuses moving the template itself.
    if (IsReservedDatabaseName(path, QStringLiteral("blankdatabase")) || IsTemplateDatabase(CurrentDatabasePath)) {
        ShowReservedFileMessage();
        return;
    }
    if (!m_host.SettlePendingEdits())
        return;
    const QString old = CurrentDatabasePath;
    if (RenameDatabase(old, path)) {
        // The pair lives at the new place now, whether or not it opens there.
        CurrentDatabasePath = path;
        OpenAndRecord(path);
    } else {
        // The move failed, so the database at its old path is opened again.
        OpenAndRecord(old);
    }
}
