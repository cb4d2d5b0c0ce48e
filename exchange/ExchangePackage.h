#pragma once

#include "common/PatientRecord.h"

#include <string>

// The exchange package: a ZIP of "emailexport.bin" (the patient's exchange document,
// scrambled) and the stored files of every exam, each entry under its bare file name.

// Account number, "_", last name, ".ZIP", as one plain file name; an account number
// shorter than 2 characters is replaced by "NOAC".
std::string DefaultPackageName(const std::string& accountNumber, const std::string& lastName);

// The exchange document of the patient (its exam rows in database order, each with the
// stored lenses that the patient's lists name) as file bytes.
std::string ExchangeDocument(const PatientRecord& patient);

// Writes the document to XMLExport/emailexport.xml, scrambles it into emailexport.bin,
// deletes the xml and packs the package, which replaces `packagePath` whole. A missing exam
// file is left out after a message. False, after a message, when the package cannot be made.
bool MakeExportZip(const std::string& packagePath, const PatientRecord& patient);
