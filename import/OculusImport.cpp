/*
 * Imports an Oculus exam from the instrument's export folder. ReadOculusExportList takes the
 * patient's names, birth and exam dates, eye and SimK values from the last line of EXPORT.CSV.
 * ImportOculusExam checks the folder and the CORNEA and CURVAT files of that eye, names the exam
 * by the CORNEA file's digest, and hands an ExamImport to RunExamImport. Both date texts pass
 * through MatchSystemDateSeparator first.
 */
#include "import/OculusImport.h"

#include "common/Date.h"
#include "common/UiServices.h"
#include "import/ImportFiles.h"
#include "import/ImportFrame.h"
#include "import/WindowsPaths.h"
#include "import/formats/MD5.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

int32_t OculusVariant = 1;

namespace {

void Tell(const std::string& text)
{
    ShowMessage(text, ProgramTitle, MsgIcon::None);
}

// Empty fields are kept and at least one part is always returned, so "a;;b" gives "a", "", "b" and
// indices stay aligned with the separators.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// The last line of the file, or false when it cannot be read.
bool LastLine(const std::string& path, std::string& last)
{
    // Splits on '\n' only and strips a trailing '\r' from the kept line. "a\nb\n" gives "b". An
    // empty file gives an empty line and true, which the caller then refuses as too short.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    last.clear();
    while (std::getline(in, line))
        last = line;
    if (!last.empty() && last.back() == '\r')
        last.pop_back();
    return !in.bad();
}

} // namespace

int32_t DateSeparatorKind(const std::string& text)
{
    if (text.find('/') != std::string::npos)
        return 0;
    return text.find('.') != std::string::npos ? 1 : 2;
}

std::string MatchSystemDateSeparator(const std::string& text)
{
    const int32_t a = DateSeparatorKind(text);
    // The target form is judged from today's date as ShortDateText writes it. With that shown as
    // "dd/mm/yyyy", a "dd.mm.yyyy" text gets "/" separators, and the reverse also holds. A text
    // using any other separator is never changed.
    const int32_t b = DateSeparatorKind(ShortDateText(Date::Now()));
    std::string out = text;
    if (a == 0 && b == 1)
        std::replace(out.begin(), out.end(), '/', '.');
    else if (a == 1 && b == 0)
        std::replace(out.begin(), out.end(), '.', '/');
    return out;
}

bool ReadOculusExportList(const std::string& path, OculusExportEntry& out)
{
    std::string line;
    if (!LastLine(path, line))
        return false;
    // Fields used are 0 last name, 1 first name, 3 birth, 4 exam date, 5 time, 6 eye, and 8, 9, 10
    // and 15 for SimK, so 16 fields are needed.
    const std::vector<std::string> f = Split(line, ';');
    if (f.size() < 16) {
        Tell("Could not find enough information in the export file");
        return false;
    }
    // The blank-separated order "p flat steep axis" is the one ReadOculusSimK splits again later.
    // Commas become points so the numbers parse.
    out.SimK = f[8] + " " + f[9] + " " + f[10] + " " + f[15];
    std::replace(out.SimK.begin(), out.SimK.end(), ',', '.');
    out.BirthText = f[3];
    out.ExamText = MatchSystemDateSeparator(f[4]) + " " + f[5];
    // Only the exact texts "Left" and "Right" are accepted.
    if (f[6] == "Left")
        out.IsLeftEye = true;
    else if (f[6] == "Right")
        out.IsLeftEye = false;
    else {
        Tell("Eye is neither left or right???");
        return false;
    }
    out.FirstName = f[1];
    out.LastName = f[0];
    return true;
}

void ImportOculusExam(PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo, const std::string& folder,
                      int32_t opticianId)
{
    const std::string instrumentFolder = OculusExportFolder(OculusVariant);
    const std::string dir = folder.empty() ? ResolveWindowsPath(instrumentFolder) : folder;
    // The user is told where the export was looked for: the instrument's folder as its
    // software names it, and where that lies on this machine.
    const std::string where = folder.empty() ? instrumentFolder + " (" + dir + ")" : dir;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        Tell("No Oculus exam was imported: the export folder " + where + " was not found.");
        return;
    }
    const std::string exportList = FindInFolder(dir, "EXPORT.CSV");
    if (exportList.empty() || !IsRegularFile(exportList)) {
        Tell("No Oculus exam was imported: there is no EXPORT.CSV in the export folder " + where + ".");
        return;
    }
    OculusExportEntry entry;
    if (!ExportSizeAccepted(exportList) || !ReadOculusExportList(exportList, entry))
        return;
    const bool left = entry.IsLeftEye;
    const std::string eye = left ? ".OS" : ".OD";
    const std::string cornea = FindInFolder(dir, "CORNEA" + eye), curvature = FindInFolder(dir, "CURVAT" + eye);
    if (cornea.empty() || curvature.empty() || !IsRegularFile(cornea) || !IsRegularFile(curvature) ||
        !ExportSizeAccepted(cornea) || !ExportSizeAccepted(curvature))
        return;
    std::string identity;
    // The CORNEA file's digest names the exam and both copies, so re-importing the same file gives
    // the same identity.
    if (!ExamDigest().DigestFile(cornea, identity))
        return;
    ExamImport import;
    if (!ParseDateText(entry.ExamText, import.Exam.date)) {
        Tell("The exam date in the Oculus export is not a date: " + entry.ExamText);
        return;
    }

    import.SourceId = entry.LastName + entry.FirstName + MatchSystemDateSeparator(entry.BirthText);
    // SourceId is last name, first name and birth text joined with no separator. It is how the
    // patient is looked up, so a changed separator in the birth text gives a different id.
    ExamRecord& exam = import.Exam;
    exam.strExamID = identity;
    exam.Topographer = "Oculus";
    exam.FileName = identity;
    exam.IsLeftEye = left;
    exam.Spare2 = entry.SimK;
    import.Copies = {{cornea, identity + ".COR"}, {curvature, identity + ".CRV"}};
    import.CopyFailedMessage = "File Copy Error: " + cornea;
    const std::string first = entry.FirstName, last = entry.LastName;
    // The birth date counts only for a new patient: a known one keeps what is stored.
    import.FillNewPatient = [&](PatientRecord& p) {
        Date birth = Date::NotGiven();
        // An empty birth text leaves DOB not given. An unparsable one is told and makes the
        // callback return false.
        if (!entry.BirthText.empty() && !ParseDateText(MatchSystemDateSeparator(entry.BirthText), birth)) {
            Tell("The birth date in the Oculus export is not a date: " + entry.BirthText);
            return false;
        }
        p.FirstName = first;
        p.LastName = last;
        p.DOB = birth;
        p.Notes.clear();
        return true;
    };
    // The callback captures entry, first and last by reference, so it must not be used after this
    // function returns.
    RunExamImport(import, patient, leftExamNo, rightExamNo, opticianId);
}
