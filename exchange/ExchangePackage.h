#pragma once

#include "common/PatientRecord.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The exchange package: a ZIP of "emailexport.bin" (the patient's exchange document,
// scrambled) and the stored files of every exam, each entry under its bare file name.

// The stored files of an exam that a package carries, in packing order; none for typed
// keratometry. False for a topographer the package does not know.
bool PackedExamFileNames(const std::string& topographer, const std::string& fileName, std::vector<std::string>& names);

// Account number, "_", last name, ".ZIP", as one plain file name; an account number
// shorter than 2 characters is replaced by "NOAC".
std::string DefaultPackageName(const std::string& accountNumber, const std::string& lastName);

// The exchange document of the patient (its exam rows in database order, each with the
// stored lenses of `lensIds`; without it, every lens the patient's lists name) as file bytes.
std::string ExchangeDocument(const PatientRecord& patient, const std::optional<std::set<int32_t>>& lensIds = {});

// Scrambles the document in memory into XMLExport/emailexport.bin (the plain document is
// never written) and packs the package in memory, which then replaces `packagePath` whole;
// new files are readable by the user only. A missing exam file is left out after a message.
// False, after a message with the reason (such as "The disk is full"), when the document
// or the package cannot be written; the old files then stay as they were.
// The lenses are those of `lensIds`, or without it every lens the patient's lists name.
bool MakeExportZip(const std::string& packagePath, const PatientRecord& patient,
                   const std::optional<std::set<int32_t>>& lensIds = {});
