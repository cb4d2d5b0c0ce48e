/*
 * Maps the Windows paths the topography programs use onto a folder tree on this machine, with the
 * drive root and default locations overridable through user settings. ResolveWindowsPath walks a
 * path component by component under WindowsDriveRoot, and ImportPath applies it only to texts that
 * look like drive paths.
 */
#include "import/WindowsPaths.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

namespace {

QString Setting(const char* key, const char* defaultValue)
{
    // Each call opens the INI settings anew, so a changed value is seen on the next call.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CORVIA"),
                QStringLiteral("Mendra_Z140411QE"));
    return s.value(QStringLiteral("Topographers/") + QLatin1String(key), QString::fromLatin1(defaultValue)).toString();
}

} // namespace

std::string WindowsDriveRoot()
{
    const QString set = Setting("DriveRoot", "");
    if (!set.isEmpty())
        return set.toStdString();
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (!prefix.isEmpty())
        return (prefix + QStringLiteral("/drive_c")).toStdString();
    return (QDir::homePath() + QStringLiteral("/.wine/drive_c")).toStdString();
}

bool IsWindowsPath(const std::string& text)
{
    return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
           (text[2] == '\\' || text[2] == '/');
}

std::string ResolveWindowsPath(const std::string& windowsPath)
{
    // The drive letter is dropped, so "D:\X" and "C:\X" map alike. "C:\TOPO\a.csv" gives
    // "<root>/TOPO/a.csv" with each part's case taken from disk.
    QString rest = QString::fromStdString(windowsPath.substr(IsWindowsPath(windowsPath) ? 3 : 0));
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString path = QString::fromStdString(WindowsDriveRoot());
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        QString name = part;
        const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // An exact match stops the search; otherwise the last case-insensitive match wins. A
        // folder that cannot be listed keeps the part as written.
        for (const QString& e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                name = e;
                if (e == part)
                    break;
            }
        path += QLatin1Char('/') + name;
    }
    return path.toStdString();
}

std::string ImportPath(const std::string& path)
{
    return IsWindowsPath(path) ? ResolveWindowsPath(path) : path;
}

std::string OculusExportFolder(int variant)
{
    return variant == 1 ? Setting("OculusKeratographFolder", "C:\\TOPO").toStdString()
                        : Setting("OculusEasygraphFolder", "C:\\EASYGRPH").toStdString();
}

std::string TopConExportFile()
{
    return Setting("TopConExportFile", "C:\\CA100\\Calctemp.dat").toStdString();
}
