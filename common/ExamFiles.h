#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The largest exam file any instrument writes, with a wide margin: an export or package entry
// above it is refused before it is read.
inline constexpr std::size_t MaxExportFileBytes = 16u << 20;

// Where an exam's stored files lie. Exams read from an exchange package keep their files in
// the sub-folder of the exam-file folder named by their Spare1 (the optician's folder);
// every other exam has an empty Spare1 and uses the exam-file folder itself.

// The exam's folder; empty when no database is open or Spare1 is not a plain name, so a
// stored value never leads outside the exam-file folder.
std::string ExamFileFolder(const std::string& spare1);

// The folder joined with one stored file's name; empty when either is refused.
std::string ExamFilePath(const std::string& spare1, const std::string& name);

// True for a stored exam file name that an import may store and a delete may remove: a
// plain file name without ".." or a wildcard ("*", "?", "[", "]").
bool IsStorableExamFileName(const std::string& fileName);

// The files an exam owns in its folder: its stored name plus the extensions its
// topographer stores ("Medmont" and "Zeiss" store the name itself, "Keratron" the five maps
// and the patient file, "Oculus" ".COR" and ".CRV", "TopCon" ".TCN"); none for "Manual"
// or an empty name, the name itself for any other topographer.
std::vector<std::string> ExamOwnedFileNames(const std::string& topographer, const std::string& fileName);

// The longest file name the file systems the program runs on can hold, in bytes.
inline constexpr std::size_t MaxFileNameBytes = 255;

// True when every file the exam owns has a name the file system can hold.
bool ExamFileNamesFit(const std::string& topographer, const std::string& fileName);
// Why a name ExamFileNamesFit refuses cannot be stored, after "its file name ... ": in the
// unit the limit counts, since a letter outside A to Z takes more than one byte.
std::string TooLongFileNameReason();
