/*
 * Imports a Zeiss CSV export whose key lines ReadCsvKeys reads into a vector indexed by Key.
 * Exam_ID gives the identity and stored file name, Exam_Site the eye and Exam_Date_Time the date,
 * each refused with a message before RunExamImport is reached. The patient's names, birth date,
 * comment and sex are set only through the FillNewPatient callback.
 */
#include "import/ZeissImport.h"

#include "common/Date.h"
#include "common/ExamFiles.h"
#include "common/UiServices.h"
#include "import/ImportFiles.h"
#include "import/ImportFrame.h"
#include "import/formats/ZeissFiles.h"

#include <algorithm>
#include <vector>

namespace {

void Tell(const std::string& text)
{
    ShowMessage(text, ProgramTitle, MsgIcon::None);
}

// These are indices into the vector ReadCsvKeys fills, so they must follow the order of
// ZeissExportKeys.
enum Key { LastName, FirstName, PatientId, BirthDate, Gender, Comment, ExamId, ExamSite, ExamDateTime };

} // namespace

std::string CleanZeissDate(const std::string& text)
{
    std::string t;
    for (char c : text)
        if (c != '"')
            t += c == 'T' ? ' ' : c;
    // Only a "." exactly third from the end is cut: "yyyy-mm-ddThh:mm:ss.ff" gives "yyyy-mm-dd
    // hh:mm:ss", while ".f" or ".fff" endings stay.
    if (t.size() >= 3 && t[t.size() - 3] == '.')
        t.resize(t.size() - 3);
    return t;
}

void ImportZeissExam(PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo, const std::string& csvPath,
                     int32_t opticianId)
{
    if (csvPath.empty()) {
        Tell("Empty path. Where do I get Zeiss files from?");
        return;
    }
    // Size is checked only for an existing file; a missing one falls through to the message below.
    if (IsRegularFile(csvPath) && !ExportSizeAccepted(csvPath))
        return;
    std::vector<std::string> v;
    if (!IsRegularFile(csvPath) ||
        !ReadCsvKeys(ZeissExportKeys, v, csvPath)) {
        Tell("Did not find all data in imported CSV file");
        return;
    }
    const std::string& examId = v[ExamId];
    // A 50-character Exam_ID keeps its last 40 characters and loses its first 10.
    const std::string identity = examId.size() > 40 ? examId.substr(examId.size() - 40) : examId;
    // The identity names the stored copy.
    if (!IsStorableExamFileName(identity)) {
        Tell("The Exam_ID of this Zeiss export cannot name a file: " + examId);
        return;
    }
    bool left = false;
    // Only exact "OS" (left) and "OD" (right) are accepted; other case or text is refused.
    if (v[ExamSite] == "OS")
        left = true;
    else if (v[ExamSite] != "OD") {
        Tell("Eye is neither left or right???");
        return;
    }
    ExamImport import;
    const std::string examDate = CleanZeissDate(v[ExamDateTime]);
    if (!ParseDateText(examDate, import.Exam.date)) {
        Tell("The exam date of this Zeiss export is not a date: " + examDate);
        return;
    }

    import.SourceId = v[PatientId];
    ExamRecord& exam = import.Exam;
    exam.strExamID = identity;
    exam.Topographer = "Zeiss";
    exam.FileName = identity + ".ZEI";
    exam.IsLeftEye = left;
    import.Copies = {{csvPath, exam.FileName}};
    import.CopyFailedMessage = "File Copy Error: " + csvPath;
    // The birth date counts only for a new patient: a known one keeps what is stored.
    import.FillNewPatient = [&](PatientRecord& p) {
        Date birth = Date::NotGiven();
        if (!v[BirthDate].empty() && !ParseDateText(v[BirthDate], birth)) {
            Tell("The birth date of this Zeiss export is not a date: " + v[BirthDate]);
            return false;
        }
        p.FirstName = v[FirstName];
        p.LastName = v[LastName];
        p.DOB = birth;
        p.Notes = v[Comment];
        // Any gender text but exactly "Female", empty included, marks the patient male.
        p.IsMale = v[Gender] != "Female";
        return true;
    };
    RunExamImport(import, patient, leftExamNo, rightExamNo, opticianId);
}
