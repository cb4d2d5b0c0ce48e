#include "database/ExamFileRemoval.h"

#include "common/ExamFiles.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "database/ExamFileRows.h"
#include "database/ScopedTransaction.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The open database's own exam-file folder; empty when ExamFilesDir is anything else.
QString OwnExamFilesFolder()
{
    if (!IsDatabaseOpen() || ExamFilesDir.empty())
        return {};
    const QString dir = CleanAbsolute(QString::fromStdString(ExamFilesDir));
    if (dir != CleanAbsolute(ExamFilesPath(DBConnection().databaseName())))
        return {};
    return dir;
}

// Removes what is inside dir but the files `keep` names; `below` is dir's path under the
// folder being emptied. False when anything failed; `kept` tells whether anything stayed.
bool RemoveContents(const fs::path& dir, const std::string& below, const KeepFile& keep, bool& kept)
{
    std::error_code ec;
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(dir, ec), end; it != end; it.increment(ec)) {
        if (ec)
            return false;
        if (fs::is_directory(it->symlink_status(ec)))
            folders.push_back(it->path());
        else
            files.push_back(it->path());
    }
    if (ec)
        return false;
    for (const fs::path& f : files) {
        if (keep && keep(below, f.filename().string()))
            kept = true;
        else if (!fs::remove(f, ec))
            return false;
    }
    for (const fs::path& sub : folders) {
        const std::string name = sub.filename().string();
        bool subKept = false;
        if (!RemoveContents(sub, below.empty() ? name : below + "/" + name, keep, subKept))
            return false;
        if (subKept)
            kept = true;
        else if (!fs::remove(sub, ec))
            return false;
    }
    return true;
}

// True unless the rows show that no stored exam owns the file.
bool MayBeOwned(const std::string& spare1, const std::string& name)
{
    const std::optional<std::vector<ExamRecord>> owners = ExamsOwningFile(name, spare1);
    return !owners || !owners->empty();
}

} // namespace

void RemoveUnownedExamFile(const std::string& spare1, const std::string& name)
{
    const std::string path = ExamFilePath(spare1, name);
    if (path.empty() || MayBeOwned(spare1, name))
        return;
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec)))
        fs::remove(path, ec);
}

void DeleteExamFiles(const std::string& topographer, const std::string& fileName, const std::string& spare1)
{
    if (topographer == "Manual")
        return;
    if (fileName.empty()) {
        Ui().MsgBox("Empty filename to delete. Please report this error.", ProgramTitle, MsgButtons::OK, MsgIcon::None);
        return;
    }
    // A stored name with a separator, ".." or a wildcard could reach other files: leave them.
    const std::string folder = ExamFileFolder(spare1);
    if (!IsStorableExamFileName(fileName) || folder.empty())
        return;
    // Files a stored exam owns stay (another program may have imported one meanwhile), and
    // so do they all without the lock; an unowned leftover is harmless, as an import replaces it.
    ScopedTransaction lock;
    if (!lock.Begun())
        return;
    // Only the exam's own files: another exam's name may begin with this one.
    for (const std::string& name : ExamOwnedFileNames(topographer, fileName))
        RemoveUnownedExamFile(spare1, name);
}

bool DeleteFolderContents(const QString& folder, const KeepFile& keep)
{
    const QString path = CleanAbsolute(folder);
    // Never a root or top-level folder: fewer than three separators once it ends in one.
    if ((path.endsWith('/') ? path : path + '/').count('/') < 3)
        return false;
    // Without a trailing separator, so that a link to a folder is seen as the link.
    std::error_code ec;
    const fs::path dir(path.toStdString());
    const fs::file_status status = fs::symlink_status(dir, ec);
    if (ec || fs::is_symlink(status) || !fs::is_directory(status))
        return false;
    bool kept = false;
    return RemoveContents(dir, "", keep, kept);
}

void EmptyExamFilesFolder()
{
    const QString examFiles = OwnExamFilesFolder();
    if (examFiles.isEmpty())
        return;
    // Under a fresh write lock: an exam another program has stored since the rows were
    // deleted keeps its files, and so does everything when the rows cannot be read.
    ScopedTransaction lock;
    if (lock.Begun())
        DeleteFolderContents(examFiles, MayBeOwned);
}
