#pragma once

#include <QString>

// The folder that holds the practice's data files (USER.DAT, PREFS.DAT,
// SOLUTIONS.DAT, BLENDRADII.DAT, the logo, OrderSummary.txt) and the writable
// folders (data, Data/KeratronTemp, pdf, XMLExport): $CORVIA_HOME when set,
// else "CORVIA" in the user's data folder (~/.local/share/CORVIA). No trailing slash.
QString ProgramFolder();

// A file or folder in the program folder; `name` is relative ("USER.DAT", "data/CORVIADB.mdb").
QString ProgramFilePath(const QString& name);

// The shipped defaults the build copies next to the executable ("defaults").
QString DefaultsFolder();

// Creates the folder, and each missing folder above it, readable by the user only; an
// existing folder keeps its permissions. False when a folder cannot be made.
bool MakeUserOnlyFolder(const QString& path);

// Creates the program folder (readable by the user only) when it is missing and fills in whatever it lacks
// from `defaultsFolder`: USER.DAT, PREFS.DAT, SOLUTIONS.DAT, BLENDRADII.DAT and
// CorviaLogo_QZ.JPG into the program folder, BlankDatabaseLab.mdb and CORVIADB.mdb
// into its "data" folder (each only when the defaults have it), and the empty
// folders Data/KeratronTemp, pdf and XMLExport, all readable by the user only. An existing file is never
// overwritten. False, after a message naming what failed, when a folder cannot
// be made or a file cannot be copied.
bool SetUpProgramFolder(const QString& defaultsFolder);
