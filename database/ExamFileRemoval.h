#pragma once

#include <QString>

#include <functional>
#include <string>

// Removing stored exam files. A file goes only while the write lock is held and no stored
// exam owns it (ExamsOwningFile): another program may have stored an exam that owns it
// since this one's rows changed.

// Removes the stored file `name` of the folder given by spare1 when it is a plain file (a
// link or folder stays) that no stored exam owns, nor may own as far as can be read. For
// the holder of the write lock only.
void RemoveUnownedExamFile(const std::string& spare1, const std::string& name);

// Takes the write lock and removes the files the exam owns (ExamOwnedFileNames) directly in
// its folder (ExamFileFolder of its Spare1) with RemoveUnownedExamFile; nothing for a
// "Manual" exam, a name that is not storable (IsStorableExamFileName), or when the lock
// cannot be had. Errors are ignored.
void DeleteExamFiles(const std::string& topographer, const std::string& fileName, const std::string& spare1);

// Deletes everything inside the folder (symlinks removed, never followed) but the files for
// which `keep`, given the path of the file's folder below this one ("" for this one) and its
// name, is true, and the folders that hold them; the folder stays. A path of fewer than
// three levels is never emptied. False when anything failed.
using KeepFile = std::function<bool(const std::string& below, const std::string& name)>;
bool DeleteFolderContents(const QString& folder, const KeepFile& keep = {});

// Empties the open database's own exam-file folder (nothing when ExamFilesDir is another
// folder) under the write lock, but for the files a stored exam owns; nothing when the lock
// cannot be had.
void EmptyExamFilesFolder();
