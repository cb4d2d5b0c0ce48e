#pragma once

#include <string>

// Order PDFs: the order page painted by QPdfWriter into a WholeFileWriter, so a file is
// only there once it is complete, and a new one is readable by the user only. One job at
// a time: a preparation names the file, the order is painted into it, FinishPdfJob
// commits it.

// Asks for the file ("Save PDF As", starting at the program folder's "pdf" folder and the
// default name, which is made one plain file name); ".pdf" is added when missing, and a
// file that then exists is replaced only after the user agrees. False when cancelled.
bool PreparePdfSaveAs(const std::string& defaultName);

// The PDF goes to the "pdf" folder under `name` (made one plain file name); a file of that
// name there is deleted first, and AttachmentPath is set to the full path. False, after a
// message, when the old file cannot be deleted.
bool PreparePdfForEmail(const std::string& name);

// Paints the order page (PrintOrder) into the prepared file. True when the page was painted.
bool PrintOrderToPdf();

// Commits the file; True when it is complete on disc. False, after a message naming the
// reason (such as "The disk is full"), otherwise,
// and always when nothing was painted since the preparation.
bool FinishPdfJob();

// The path the last preparation chose (empty before any).
std::string PreparedPdfPath();
