/*
 * Maps between Windows-form paths and local paths under a Windows drive root folder. LocalPath
 * walks a drive-letter path through EntryIgnoringCase, one component at a time from
 * WindowsDriveRoot, and WindowsSideForm goes the other way.
 */
#include "import/links/WindowsPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString WindowsDriveRoot()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    const QString base = prefix.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : prefix;
    return QDir::cleanPath(base + QStringLiteral("/drive_c"));
}

bool IsWindowsPath(const QString& path)
{
    // A letter, a colon, then a slash, a backslash or the end: "C:" and "c:/x" match, but "C:x"
    // and "/C:/x" do not.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return drive.match(path).hasMatch();
}

QString EntryIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(name);
}

QString LocalPath(const QString& path)
{
    if (!IsWindowsPath(path))
        return path;
    QString local = WindowsDriveRoot();
    // The drive letter is not used, so every drive-letter path resolves under the same root;
    // repeated separators give no empty parts.
    const QStringList parts = path.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        local = EntryIgnoringCase(local, part);
    return local;
}

QString WindowsSideForm(const QString& localPath)
{
    const QString path = QDir::cleanPath(QFileInfo(localPath).absoluteFilePath());
    const QString root = WindowsDriveRoot();
    QString rest;
    QString drive;
    // With root /home/u/.wine/drive_c, the root gives "C:\", /home/u/.wine/drive_c/K gives "C:\K",
    // and /tmp/x gives "Z:\tmp\x". Testing root+'/' keeps /home/u/.wine/drive_cx out of C:.
    if (path == root) {
        drive = QStringLiteral("C:");
    } else if (path.startsWith(root + '/')) {
        drive = QStringLiteral("C:");
        rest = path.mid(root.size());
    } else {
        drive = QStringLiteral("Z:");
        rest = path;
    }
    rest.replace('/', '\\');
    return rest.isEmpty() ? drive + '\\' : drive + rest;
}

bool DirExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool FileExists(const QString& path)
{
    return QFileInfo::exists(path);
}
