#include "common/ExamFiles.h"

#include "common/PlainFileName.h"
#include "common/WorkingState.h"

std::string ExamFileFolder(const std::string& spare1)
{
    if (ExamFilesDir.empty())
        return {};
    if (spare1.empty())
        return ExamFilesDir;
    if (!IsPlainFileName(spare1))
        return {};
    return ExamFilesDir + "/" + spare1;
}

std::string ExamFilePath(const std::string& spare1, const std::string& name)
{
    const std::string folder = ExamFileFolder(spare1);
    if (folder.empty() || !IsPlainFileName(name))
        return {};
    return folder + "/" + name;
}
