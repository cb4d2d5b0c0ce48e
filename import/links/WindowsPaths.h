#pragma once

#include <QString>

// The topographer software runs under Wine: its Windows folders ("C:\Keratron") live under a
// Windows drive root folder on this machine.

// $WINEPREFIX/drive_c when WINEPREFIX is set, else ~/.wine/drive_c. No trailing slash.
QString WindowsDriveRoot();

// True for a path in Windows form with a drive letter ("C:\...", "c:/...").
bool IsWindowsPath(const QString& path);

// The local path of a Windows path on drive C: each component is matched without regard to
// case against what exists under the drive root; components not found are kept as written.
// A path that is not in Windows form is returned unchanged.
QString LocalPath(const QString& path);

// How Windows programs under Wine name a local path: "C:\..." below the drive root, else
// "Z:" and the whole path, with "\" between components.
QString WindowsSideForm(const QString& localPath);

// The entry of `folder` whose name equals `name` without regard to case; `folder`/`name`
// when there is none.
QString EntryIgnoringCase(const QString& folder, const QString& name);

// The file system's answers; any failure counts as "not there".
bool DirExists(const QString& path);
bool FileExists(const QString& path);
