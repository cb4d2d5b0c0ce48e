/*
 * Shared file checks for the importers: whether a path is a regular file, a case-insensitive
 * lookup of a name in a folder, and the export size limit. ExportSizeAccepted shows
 * OversizedExportMessage's refusal, if any.
 */
#include "import/ImportFiles.h"

#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "common/ExamFiles.h"

#include <QDir>
#include <QString>

#include <filesystem>

bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string FindInFolder(const std::string& folder, const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    QString found;
    // The first case-insensitive match is kept unless an exact match turns up later. In a folder
    // listing "z1.zei" then "Z1.ZEI", asking for "Z1.ZEI" gives the second.
    for (const QString& e : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (e.compare(wanted, Qt::CaseInsensitive) == 0 && (found.isEmpty() || e == wanted))
            found = e;
    return found.isEmpty() ? std::string() : folder + "/" + found.toStdString();
}

std::string OversizedExportMessage(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A file whose size cannot be read gets no refusal here.
    if (ec || size <= MaxExportFileBytes)
        return {};
    // 3,145,728 bytes / 2^20 gives 3.0 MB.
    const double megabytes = static_cast<double>(size) / (1u << 20);
    return "The file " + path + " is " + Format(megabytes, "0.0") + " MB, far larger than any exam export (" +
           std::to_string(MaxExportFileBytes >> 20) + " MB at most): it is not imported.";
}

bool ExportSizeAccepted(const std::string& path)
{
    const std::string refusal = OversizedExportMessage(path);
    if (!refusal.empty())
        ShowMessage(refusal, ProgramTitle, MsgIcon::None);
    return refusal.empty();
}
