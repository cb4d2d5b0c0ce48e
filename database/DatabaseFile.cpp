#include "database/DatabaseFile.h"

#include "catalogue/ProgramFolder.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/Columns.h"
#include "database/EngineCalls.h"
#include "database/ScopedTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

#include <sys/stat.h>

QString CurrentDatabasePath;
QString RecentDatabasePath;

namespace
{
constexpr const char* OpenTitle = "Open Database (OpenDBAccess2000)";
constexpr const char* SettingsOrganisation = "CORVIA";
constexpr const char* SettingsApplication = "Mendra_Z140411QE";

const QFile::Permissions UserOnlyFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
const QFile::Permissions UserOnlyFolder = UserOnlyFile | QFile::ExeOwner | QFile::ExeUser;

void Tell(const QString& text, MsgIcon icon = MsgIcon::None)
{
    Ui().MsgBox(text.toStdString(), ProgramTitle, MsgButtons::OK, icon);
}

// The path as the file system resolves it, also for a file that does not exist yet.
QString ResolvedPath(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return fi.canonicalFilePath();
    const QFileInfo folder(fi.absolutePath());
    const QString dir = folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(fi.absolutePath());
    return dir + '/' + fi.fileName();
}

bool SameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && ResolvedPath(a) == ResolvedPath(b);
}

bool PathTaken(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// False when both folders exist and lie on different file systems.
bool SameFileSystem(const QString& a, const QString& b)
{
    struct stat sa{};
    struct stat sb{};
    const QByteArray fa = QFile::encodeName(QFileInfo(a).absolutePath());
    const QByteArray fb = QFile::encodeName(QFileInfo(b).absolutePath());
    if (stat(fa.constData(), &sa) != 0 || stat(fb.constData(), &sb) != 0)
        return true;
    return sa.st_dev == sb.st_dev;
}

// A connection of the program's own on `path` beside DBConnection, closed and forgotten when
// it goes. The engine keeps this process's locks on the file when it closes one of its own.
class SideConnection
{
public:
    SideConnection(const QString& name, const QString& path, bool readOnly) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=" + QString::number(LockWaitMilliseconds) +
                             (readOnly ? ";QSQLITE_OPEN_READONLY" : ""));
        m_open = db.open();
    }
    ~SideConnection()
    {
        {
            QSqlDatabase db = Db();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;

    bool IsOpen() const { return m_open; }
    QSqlDatabase Db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

// The write lock on a database file: through the open connection when it reaches the file
// (a transaction of the program's write guard), else through a connection of its own.
// Another program's save or import waits while it is held.
class FileWriteLock
{
public:
    explicit FileWriteLock(const QString& path)
    {
        if (IsDatabaseOpen() && SameFile(path, DBConnection().databaseName())) {
            m_transaction.emplace();
            m_held = m_transaction->Begun();
            m_error = m_transaction->Error();
        } else if (QFileInfo(path).isFile()) {
            m_side.emplace("CorviaWriteLock", path, false);
            QSqlQuery q(m_side->Db());
            m_held = m_side->IsOpen() && q.exec("BEGIN IMMEDIATE");
            m_error = m_side->IsOpen() ? q.lastError() : m_side->Db().lastError();
        }
    }
    ~FileWriteLock() { Release(); }
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    bool Held() const { return m_held; }
    // Why the lock could not be had, in words; empty when there was no file to lock.
    QString Reason() const { return m_error.isValid() ? InWords(m_error) : QString(); }
    void Release()
    {
        if (!m_held)
            return;
        m_held = false;
        if (m_transaction) {
            m_transaction->Rollback();
        } else {
            QSqlQuery q(m_side->Db());
            q.exec("ROLLBACK");
        }
    }

private:
    std::optional<ScopedTransaction> m_transaction;
    std::optional<SideConnection> m_side;
    bool m_held = false;
    QSqlError m_error;
};

bool MakeUserFolder(const QString& path)
{
    return QDir().mkdir(path, UserOnlyFolder);
}

// Splits schema text into statements: "--" comments dropped, ";" outside quotes ends one.
QStringList SchemaStatements(const QString& text)
{
    QStringList out;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quote.isNull() && ch == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            current += '\n';
            continue;
        }
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == ';') {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += ch;
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

struct TableNeed
{
    QString table;
    QStringList columns;
};

QList<TableNeed> SchemaNeeds()
{
    QList<TableNeed> needs;
    TableNeed patient{"Patient", {"id", "sourceid", "opticianid"}};
    for (const PatientColumn& c : PatientColumns())
        patient.columns << QString::fromStdString(c.column.name);
    TableNeed exam{"Exam", {"id", "eye"}};
    for (const auto& c : ExamColumns())
        exam.columns << QString::fromStdString(c.name);
    TableNeed lens{"Lens", {}};
    for (const auto& c : LensColumns())
        lens.columns << QString::fromStdString(c.name);
    TableNeed rigid{"Rigid_mat", {}};
    for (const auto& c : RigidMatColumns())
        rigid.columns << QString::fromStdString(c.name);
    TableNeed soft{"soft_mat", {}};
    for (const auto& c : SoftMatColumns())
        soft.columns << QString::fromStdString(c.name);
    needs << patient << exam << lens << TableNeed{"Optician", {"id", "name"}} << rigid << soft;
    return needs;
}

QSettings DatabaseSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, SettingsOrganisation, SettingsApplication);
}
} // namespace

void ShowDatabaseError(const QString& what, const QString& reason)
{
    ShowMessage((what + "\n\n" + reason).toStdString(), ProgramTitle, MsgIcon::Critical);
}

QSqlDatabase DBConnection()
{
    if (!QSqlDatabase::contains(DBConnectionName))
        return QSqlDatabase();
    return QSqlDatabase::database(DBConnectionName, false);
}

bool IsDatabaseOpen()
{
    return DBConnection().isOpen();
}

void CloseDatabase()
{
    if (!QSqlDatabase::contains(DBConnectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(DBConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(DBConnectionName);
}

QString DefaultDatabasePath()
{
    return ProgramFilePath("data/CORVIADB.mdb");
}

QString TemplateDatabasePath()
{
    return ProgramFilePath("data/BlankDatabaseLab.mdb");
}

QString SqlQuote(const QString& text)
{
    QString out = text;
    return out.replace('\'', "''");
}

QString ExamFilesPath(const QString& databasePath)
{
    return databasePath.left(std::max<qsizetype>(0, databasePath.size() - 4)) + "_ExamFiles";
}

QString MissingSchemaPart(const QSqlDatabase& db, QSqlError* failure)
{
    for (const TableNeed& need : SchemaNeeds()) {
        QSqlQuery q(db);
        // A file that is no database fails already here.
        bool ran = q.prepare("SELECT name FROM pragma_table_info(?)");
        if (ran) {
            q.addBindValue(need.table);
            ran = q.exec();
        }
        if (!ran) {
            if (failure)
                *failure = q.lastError();
            return q.lastError().text();
        }
        QSet<QString> have;
        while (q.next())
            have.insert(q.value(0).toString().toLower());
        if (have.isEmpty())
            return "the table " + need.table + " is missing";
        for (const QString& col : need.columns)
            if (!have.contains(col.toLower()))
                return "the column " + need.table + "." + col + " is missing";
    }
    return {};
}

namespace
{
// Why a file that opened cannot be used, in words: empty when it can.
QString UnusableFileReason(const QSqlDatabase& db, const QString& path)
{
    const QString named = "'" + path + "'";
    auto reason = [&](const QSqlError& e) -> QString {
        switch (FaultOf(e)) {
        case DatabaseFault::Locked:
            return named + " is in use by another program (it is locked). Try again when the other program has "
                           "finished with it.";
        case DatabaseFault::Damaged: return named + " is damaged and cannot be used.";
        case DatabaseFault::NotADatabase: return named + " is not a CORVIA database.";
        default: return named + " could not be read. " + InWords(e);
        }
    };
    // A damaged file is refused before anything reads or writes more of it.
    QSqlError failure;
    if (!CheckWholeFile(db, failure))
        return reason(failure);
    const QString missing = MissingSchemaPart(db, &failure);
    if (failure.isValid())
        return reason(failure);
    if (!missing.isEmpty())
        return named + " is not a CORVIA database (" + missing + ").";
    return {};
}

// True when changes cannot be written to the open file: a write lock is tried and given back.
// Another program's write lock already shows that the file can be written, so the try does
// not wait for it.
bool OpenedReadOnly(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec("PRAGMA busy_timeout = 0");
    const bool locked = q.exec("BEGIN IMMEDIATE");
    const QSqlError error = q.lastError();
    if (locked)
        q.exec("ROLLBACK");
    q.exec("PRAGMA busy_timeout = " + QString::number(LockWaitMilliseconds));
    return !locked && FaultOf(error) == DatabaseFault::ReadOnly;
}

// A file nobody may write (no write permission at all) is opened for reading only, also for
// a user whom the permissions do not bind.
bool MarkedReadOnly(const QString& path)
{
    const QFileInfo fi(path);
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther; // mode bits
    return !fi.isWritable() || !(fi.permissions() & write);
}

// A write needs a journal file beside the database: a folder that cannot be written makes
// the file as good as read-only.
bool InUnwritableFolder(const QString& path)
{
    return !QFileInfo(QFileInfo(path).absolutePath()).isWritable();
}

// Makes the missing exam-file folder of the file just opened, under the write lock once the
// file is known to be still at its name: another program's Save As moves the folder before
// it removes the file, and a folder made in between would be left behind. A read-only file
// takes no lock. Empty when made (after the message), else the reason.
QString MakeMissingExamFolder(const QString& path, const QString& folder)
{
    {
        ScopedTransaction lock;
        if (!lock.Begun() && FaultOf(lock.Error()) != DatabaseFault::ReadOnly)
            return "'" + path + "' could not be opened. " + InWords(lock.Error());
        if (PathTaken(folder) || !MakeUserFolder(folder))
            return "Could not create the folder '" + folder + "'.";
    }
    Tell("The current database did not have a corresponding ExamFiles directory alongside.\n"
         "\n"
         "The Database (.mdb) file and the ExamFiles directory are a pair and should\n"
         "always be copied/transmitted together");
    return {};
}
} // namespace

bool OpenDBAccess2000(QString& path)
{
    if (path.isEmpty())
        path = DefaultDatabasePath();

    CloseDatabase();
    BusyPointer busy; // the checks may wait for another program's lock

    QString error;
    bool readOnly = false;
    bool folderReadOnly = false;
    const QFileInfo file(path);
    if (!file.exists()) {
        error = "Could not find file '" + path + "'.";
    } else if (!file.isFile()) {
        // A folder, a FIFO or a device is never opened: reading a FIFO waits for a writer.
        error = "'" + path + "' is not a CORVIA database.";
    } else {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", DBConnectionName);
            db.setDatabaseName(path);
            readOnly = MarkedReadOnly(path);
            folderReadOnly = !readOnly && InUnwritableFolder(path);
            QString options = "QSQLITE_BUSY_TIMEOUT=" + QString::number(LockWaitMilliseconds);
            if (readOnly || folderReadOnly)
                options += ";QSQLITE_OPEN_READONLY";
            db.setConnectOptions(options);
            if (!db.open())
                error = "'" + path + "' could not be opened. " + InWords(db.lastError());
            else
                error = UnusableFileReason(db, path);
            readOnly = error.isEmpty() && (readOnly || OpenedReadOnly(db));
        }
        if (error.isEmpty()) {
            const QString folder = ExamFilesPath(path);
            ExamFilesDir = folder.toStdString();
            if (!QFileInfo(folder).isDir())
                error = MakeMissingExamFolder(path, folder);
        }
    }
    if (!error.isEmpty()) {
        CloseDatabase();
        Ui().MsgBox(error.toStdString(), OpenTitle, MsgButtons::OK, MsgIcon::Critical);
        return false;
    }
    if (folderReadOnly)
        Tell("'" + path + "' is in a folder that cannot be written: it can be looked at, but changes to it cannot "
             "be saved.",
             MsgIcon::Exclamation);
    else if (readOnly)
        Tell("'" + path + "' is read-only: it can be looked at, but changes to it cannot be saved.",
             MsgIcon::Exclamation);
    return true;
}

bool CreateDatabase(const QString& target)
{
    const QString folder = ExamFilesPath(target);
    if (SameFile(target, CurrentDatabasePath) || (IsDatabaseOpen() && SameFile(target, DBConnection().databaseName()))) {
        Tell("The database " + target + " is open. A new database cannot replace it.", MsgIcon::Exclamation);
        return false;
    }
    if (PathTaken(target)) {
        Tell("The file " + target + " already exists. A new database cannot replace it.", MsgIcon::Exclamation);
        return false;
    }
    if (PathTaken(folder)) {
        Tell("The folder " + folder + " already exists. A new database cannot use it.", MsgIcon::Exclamation);
        return false;
    }
    QString error;
    {
        // Copied by the engine, so that a template another program has open is copied whole.
        const SideConnection blank("CorviaTemplate", TemplateDatabasePath(), true);
        if (!blank.IsOpen())
            error = "Could not find file '" + TemplateDatabasePath() + "'.";
        else
            CopyDatabase(blank.Db(), target, error);
    }
    if (!error.isEmpty()) {
        Tell("The new database could not be made. " + error, MsgIcon::Exclamation);
        return false;
    }
    if (!MakeUserFolder(folder)) {
        QFile::remove(target);
        Tell("The new database could not be made. Could not create the folder '" + folder + "'.",
             MsgIcon::Exclamation);
        return false;
    }
    return true;
}

bool RenameDatabase(const QString& source, const QString& target)
{
    if (!SameFileSystem(source, target)) {
        Tell("Renaming to a file on a different drive is not supported.");
        return false;
    }
    // Copying onto the source itself, the open database or another database would destroy it.
    const bool ontoOpen = IsDatabaseOpen() && SameFile(target, DBConnection().databaseName());
    if (SameFile(source, target) || ontoOpen) {
        Tell("The database cannot be renamed onto itself or onto the open database.", MsgIcon::Exclamation);
        return false;
    }
    if (PathTaken(target)) {
        Tell("The file " + target + " already exists. The database cannot be renamed onto it.", MsgIcon::Exclamation);
        return false;
    }
    if (PathTaken(ExamFilesPath(target))) {
        Tell("The folder " + ExamFilesPath(target) + " already exists. The database cannot be renamed onto it.",
             MsgIcon::Exclamation);
        return false;
    }

    // The copy, the move of the exam-file folder and the removal of the source all happen
    // under the write lock: no other program's save is half in the copy, and one that waits
    // meanwhile finds the file moved once the lock is given back, and stores nothing. The copy
    // is read through a connection of its own, never by a plain second handle on the file,
    // whose closing would give up this process's lock.
    QString reason;
    enum class Result { NotCopied, FolderStayed, Moved } result = Result::NotCopied;
    bool sourceRemoved = false;
    {
        BusyPointer busy;
        FileWriteLock lock(source);
        if (!lock.Held()) {
            reason = lock.Reason();
        } else {
            {
                const SideConnection reader("CorviaCopySource", source, true);
                if (reader.IsOpen())
                    CopyDatabase(reader.Db(), target, reason);
                else
                    reason = InWords(reader.Db().lastError());
            }
            if (reason.isEmpty()) {
                if (QDir().rename(ExamFilesPath(source), ExamFilesPath(target))) {
                    result = Result::Moved;
                    sourceRemoved = QFile::remove(source);
                } else {
                    result = Result::FolderStayed;
                    QFile::remove(target);
                }
            }
        }
    }
    CloseDatabase();
    switch (result) {
    case Result::NotCopied:
        Tell(reason.isEmpty() ? QString("Error: Unable to rename database.")
                              : "Error: Unable to rename database.\n\n" + reason);
        return false;
    case Result::FolderStayed:
        Tell("ERROR: Was able to rename Database but not the Exam file directory.\n"
             "Trying to revert to previous name. Please contact Customer Services if problems persist.");
        return false;
    case Result::Moved: break;
    }
    if (!sourceRemoved)
        Tell("Warning: Database renamed but the original copy could not be deleted.");
    return true;
}

void ReadDatabaseSettings()
{
    QSettings s = DatabaseSettings();
    s.beginGroup("Database");
    CurrentDatabasePath = s.value("Current").toString();
    RecentDatabasePath = s.value("Recent").toString();
    s.endGroup();
}

void SaveDatabaseSetting()
{
    QSettings s = DatabaseSettings();
    s.beginGroup("Database");
    s.setValue("Current", CurrentDatabasePath);
    s.endGroup();
    s.sync();
}

bool MakeDatabaseFromSchema(const QString& schemaPath, const QString& target, QString& error)
{
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        error = "Could not read the schema " + schemaPath + ".";
        return false;
    }
    const QStringList statements = SchemaStatements(QString::fromUtf8(schema.readAll()));
    {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, UserOnlyFile)) {
            error = "Could not create file '" + target + "': " + file.errorString();
            return false;
        }
    }
    {
        const SideConnection built("CorviaSchemaBuild", target, false);
        QSqlDatabase db = built.Db();
        if (!built.IsOpen()) {
            error = db.lastError().text();
        } else {
            db.transaction();
            for (const QString& sql : statements) {
                QSqlQuery q(db);
                if (!q.exec(sql)) {
                    error = q.lastError().text() + " in: " + sql.left(80);
                    break;
                }
            }
            if (error.isEmpty() && !db.commit())
                error = db.lastError().text();
            if (!error.isEmpty())
                db.rollback();
        }
    }
    if (!error.isEmpty()) {
        QFile::remove(target);
        return false;
    }
    return true;
}
