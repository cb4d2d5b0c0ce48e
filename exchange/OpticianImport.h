#pragma once

#include <string>

// Reads an exchange package into the open database as a new patient of the optician whose
// id is `opticianId` (decimal text, from the optician's tree key). The package is checked
// whole first: every entry a plain name, no link, none encrypted, sizes and count capped,
// the document read completely, every exam file name storable and none the beginning of
// another's. Then, under the write lock, the names are checked against the optician's
// folder: one that begins another stored exam's name is refused, and so is a name an exam
// row bears already unless the stored file holds the package's bytes (a second package of
// the same patient). Only the entries the exams name are unpacked (into
// ExamFilesDir/<optician folder>/, replacing a leftover file that no exam row names), then
// the rows are written, and the patient becomes current; exams that came without their
// files are named in a message. False after a message naming the fault when anything is
// wrong; nothing is then written. The files and rows are written all together or not at
// all: a database failure partway rolls the rows back and takes away the files and folders
// this import made.
bool ImportOpticianZip(const std::string& packagePath, const std::string& opticianId);

// The optician's folder name: the name without "'", "\" and "/"; empty when that is no
// plain file name.
std::string OpticianFolderName(const std::string& name);
