#include "import/KeratronImport.h"

#include "catalogue/ProgramFolder.h"
#include "common/Date.h"
#include "common/PlainFileName.h"
#include "common/UiServices.h"
#include "import/ImportFiles.h"
#include "import/ImportFrame.h"
#include "import/formats/KeratronFiles.h"
#include "import/formats/MD5.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::function<void(const KeratronMapSummary&)> summaryHook;

constexpr const char* MapExtensions[] = {".XLB", ".ZLB", ".TLB", ".ALB", ".PUP"};

void Tell(const std::string& text)
{
    ShowMessage(text, ProgramTitle, MsgIcon::None);
}

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Names of the regular files in the folder, sorted, so "the first" is the same every time.
std::vector<std::string> RegularFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::regular)
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A regular file itself, not a link to one: only such files leave the drop folder.
bool IsRegularNotLink(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

// Deletes the exam's maps and, once no other exam of its test waits, its patient file; by
// absolute path, regular files only.
void ClearKeratronDropFolder(const std::string& folder, const std::string& baseName, const std::string& testNumber)
{
    std::error_code ec;
    for (const char* ext : MapExtensions)
        if (IsRegularNotLink(folder + "/" + baseName + ext))
            fs::remove(folder + "/" + baseName + ext, ec);
    for (const std::string& name : RegularFiles(folder))
        if (name.size() >= 12 && EndsWith(name, ".XLB") && name.compare(name.size() - 11, 6, testNumber) == 0)
            return;
    const std::string patientFile = folder + "/~" + testNumber + ".PAT";
    if (IsRegularNotLink(patientFile))
        fs::remove(patientFile, ec);
}

} // namespace

void SetKeratronSummaryHook(std::function<void(const KeratronMapSummary&)> hook)
{
    summaryHook = std::move(hook);
}

std::string KeratronDropFolder()
{
    return ProgramFilePath(QStringLiteral("Data/KeratronTemp")).toStdString();
}

namespace {

// Imports the exam of the map `name` in `folder`. A refusal is told through `refuse`, which
// names a drop-folder exam, and leaves the exam's files where they are.
void ImportOneExam(const std::string& folder, const std::string& name, bool fromDropFolder,
                   const std::function<void(const std::string&)>& refuse, PatientRecord& patient,
                   int32_t& leftExamNo, int32_t& rightExamNo, int32_t opticianId)
{
    // A map name is eye letter, six-character test number, exam letter, "." and extension.
    if (name.size() < 12 || name.compare(name.size() - 12, 8, "KERATRON") == 0) {
        refuse("Unexpected filename format");
        return;
    }
    const std::string key = name.substr(name.size() - 12);
    const std::string eyeLetter = key.substr(0, 1), testNumber = key.substr(1, 6), examLetter = key.substr(7, 1);
    const std::string baseName = key.substr(0, 8);
    const std::string patientName = "~" + testNumber + ".PAT";
    if (!IsPlainFileName(baseName) || !IsPlainFileName(patientName)) {
        refuse("Unexpected filename format");
        return;
    }
    const std::string basePath = folder + "/" + baseName;
    const std::string patientPath = folder + "/" + patientName;

    // 3. All six files.
    bool allThere = IsRegularNotLink(patientPath);
    for (const char* ext : MapExtensions)
        allThere = allThere && IsRegularNotLink(basePath + ext);
    if (!allThere) {
        refuse(fromDropFolder ? "Not all Exam Files found for Test Number " + testNumber + " were found"
                              : "Not all files associated to file " + folder + "/" + name + " were found");
        return;
    }
    for (const std::string& path : {patientPath, basePath + ".XLB", basePath + ".ZLB", basePath + ".TLB",
                                    basePath + ".ALB", basePath + ".PUP"})
        if (const std::string refusal = OversizedExportMessage(path); !refusal.empty()) {
            refuse(refusal);
            return;
        }

    // 4 to 6. Everything is read and checked before the database is touched.
    KeratronPatientFile pat;
    if (!ReadKeratronPatientFile(patientPath, pat)) {
        refuse("The Keratron patient file could not be read: " + patientPath);
        return;
    }
    std::string digest;
    if (!ExamDigest().DigestFile(basePath + ".ALB", digest)) {
        refuse("The Keratron exam file could not be read: " + basePath + ".ALB");
        return;
    }
    if (eyeLetter != "L" && eyeLetter != "R") {
        refuse("Eye is neither left or right???");
        return;
    }

    // 7 to 11. The frame.
    ExamImport import;
    import.SourceId = StrOfNumber(pat.PatientNumber);
    ExamRecord& exam = import.Exam;
    exam.strExamID = digest + import.SourceId + "KERATRON";
    exam.Topographer = "Keratron";
    exam.FileName = baseName + exam.strExamID;
    const Date now = Date::Now();
    Date::Make(now.year, now.month, now.day, 0, 0, 0, exam.date);
    exam.IsLeftEye = eyeLetter == "L";
    for (const char* ext : MapExtensions)
        import.Copies.push_back({basePath + ext, exam.FileName + ext});
    import.Copies.push_back({patientPath, exam.FileName + ".PAT"});
    import.CopyFailedMessage = "File Copy Error: " + basePath;
    // The birth date counts only for a new patient: a known one keeps what is stored.
    import.FillNewPatient = [&](PatientRecord& p) {
        Date birth = Date::NotGiven();
        if (!pat.BirthDate.empty() && !ParseDateText(pat.BirthDate, birth)) {
            refuse("The birth date in the Keratron patient file is not a date: " + pat.BirthDate);
            return false;
        }
        p.FirstName = pat.FirstName;
        p.LastName = pat.LastName;
        p.DOB = birth;
        p.IsMale = pat.Sex == "M";
        p.lt_sph_pwr = pat.LeftSphere;
        p.lt_cyl_pwr = pat.LeftCylinder;
        p.lt_axis = pat.LeftAxis;
        p.rt_sph_pwr = pat.RightSphere;
        p.rt_cyl_pwr = pat.RightCylinder;
        p.rt_axis = pat.RightAxis;
        p.Notes = pat.Notes;
        return true;
    };
    import.AfterDuplicateTest = [&](bool seenBefore, const PatientRecord& p) {
        if (summaryHook)
            summaryHook(KeratronMapSummary{seenBefore, p, testNumber, examLetter, eyeLetter, exam.date});
        if (fromDropFolder)
            ClearKeratronDropFolder(folder, baseName, testNumber);
    };
    RunExamImport(import, patient, leftExamNo, rightExamNo, opticianId);
}

} // namespace

void ImportKeratronExam(PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo,
                        const std::string& fileName, int32_t opticianId)
{
    if (!fileName.empty()) {
        const fs::path chosen = fs::absolute(fs::path(fileName));
        ImportOneExam(chosen.parent_path().string(), chosen.filename().string(), false, Tell, patient, leftExamNo,
                      rightExamNo, opticianId);
        return;
    }
    // Every exam waiting is tried on its own, so one that is refused holds up no other.
    const std::string folder = KeratronDropFolder();
    bool any = false;
    for (const std::string& name : RegularFiles(folder)) {
        if (!EndsWith(name, ".XLB"))
            continue;
        any = true;
        const auto tell = [&](const std::string& text) {
            Tell(text + "\r\n\r\nThe Keratron exam " + name + " was not imported and stays in " + folder + ".");
        };
        ImportOneExam(folder, name, true, tell, patient, leftExamNo, rightExamNo, opticianId);
    }
    if (!any)
        Tell("No Keratron exams found");
}
