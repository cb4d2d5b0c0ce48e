/*
 * Builds paths to an exam's stored files under ExamFilesDir, returning an empty string when any
 * part fails IsPlainFileName. It also lists the files an exam owns according to its topographer,
 * so that name lengths can be checked before anything is stored.
 */
#include "common/ExamFiles.h"

#include "common/PlainFileName.h"
#include "common/WorkingState.h"

std::string ExamFileFolder(const std::string& spare1)
{
    // With no exam-file folder, every path is empty; ExamFilePath passes that empty result on.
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

bool IsStorableExamFileName(const std::string& fileName)
{
    if (!IsPlainFileName(fileName) || fileName.find("..") != std::string::npos)
        return false;
    return fileName.find_first_of("*?[]") == std::string::npos;
}

std::vector<std::string> ExamOwnedFileNames(const std::string& topographer, const std::string& fileName)
{
    std::vector<const char*> extensions;
    if (topographer == "Manual" || fileName.empty())
        return {};
    // Topographers not named here, such as "Medmont" or "Zeiss", fall through to the one empty
    // extension, which gives the stored name itself.
    if (topographer == "Keratron")
        extensions = {".XLB", ".ZLB", ".TLB", ".ALB", ".PUP", ".PAT"};
    else if (topographer == "Oculus")
        extensions = {".COR", ".CRV"};
    else if (topographer == "TopCon")
        extensions = {".TCN"};
    else
        extensions = {""};
    std::vector<std::string> names;
    for (const char* ext : extensions)
        names.push_back(fileName + ext);
    return names;
}

bool ExamFileNamesFit(const std::string& topographer, const std::string& fileName)
{
    for (const std::string& name : ExamOwnedFileNames(topographer, fileName))
        if (name.size() > MaxFileNameBytes)
            return false;
    return true;
}

std::string TooLongFileNameReason()
{
    return "is longer than the " + std::to_string(MaxFileNameBytes) +
           " bytes a file name may have (a letter outside A to Z takes two bytes or more)";
}
