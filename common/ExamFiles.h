#pragma once

#include <string>

// Where an exam's stored files lie. Exams read from an exchange package keep their files in
// the sub-folder of the exam-file folder named by their Spare1 (the optician's folder);
// every other exam has an empty Spare1 and uses the exam-file folder itself.

// The exam's folder; empty when no database is open or Spare1 is not a plain name, so a
// stored value never leads outside the exam-file folder.
std::string ExamFileFolder(const std::string& spare1);

// The folder joined with one stored file's name; empty when either is refused.
std::string ExamFilePath(const std::string& spare1, const std::string& name);
