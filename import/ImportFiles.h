#pragma once

#include <string>

// Small file helpers the importers share.

// True when the path names a regular file (a link to one counts).
bool IsRegularFile(const std::string& path);

// The path of the entry of `folder` whose name equals `name` without regard to case (the
// exact name first); empty when there is none.
std::string FindInFolder(const std::string& folder, const std::string& name);

// Empty, or the refusal naming the file and its size when the file is larger than any exam
// export (MaxExportFileBytes); empty for a file that cannot be sized (its reader tells).
std::string OversizedExportMessage(const std::string& path);
// False after that refusal's message.
bool ExportSizeAccepted(const std::string& path);
