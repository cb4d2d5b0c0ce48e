#include "import/ImportFrame.h"

#include "common/FixedText.h"
#include "common/MainWindowLink.h"
#include "common/ExamFiles.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/DatabaseMaintenance.h"
#include "database/PatientStore.h"
#include "topography/Analyser.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

void Tell(const std::string& text)
{
    ShowMessage(text, ProgramTitle, MsgIcon::None);
}

std::string RightTrimmed(const std::string& s)
{
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string PatientText(const ExamImport& import, const PatientRecord& p)
{
    std::string text = RightTrimmed(p.FirstName) + " " + RightTrimmed(p.LastName);
    if (import.TitleInPatientText)
        text = RightTrimmed(p.title) + " " + text;
    return text;
}

bool StoredFileExists(const ExamRecord& exam, const std::string& name)
{
    const std::string path = ExamFilePath(exam.Spare1, name);
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// Copies the export files; false after the message, with this import's copies removed.
bool CopyFiles(const ExamImport& import)
{
    for (const StoredCopy& c : import.Copies) {
        const std::string to = ExamFilePath(import.Exam.Spare1, c.Name);
        std::error_code ec;
        if (c.KeepExisting && !to.empty() && fs::exists(to, ec))
            continue;
        if (to.empty() || !fs::is_regular_file(c.From, ec) ||
            !fs::copy_file(c.From, to, fs::copy_options::none, ec)) {
            DeleteExamFiles(import.Exam.Topographer, import.Exam.FileName, import.Exam.Spare1);
            Tell(import.CopyFailedMessage);
            return false;
        }
    }
    return true;
}

// Removes the row that FindOrAddPatient inserted for an import that went no further.
void RemoveAddedPatient(const PatientRecord& added)
{
    if (added.id != 0)
        DeletePatient(added.id);
}

} // namespace

ImportOutcome RunExamImport(ExamImport& import, PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo,
                            int32_t opticianId)
{
    // The record is worked on as a copy, so a failed import leaves the caller's as it was.
    PatientRecord found;
    found.WorkLens = patient.WorkLens;
    std::string sourceId = import.SourceId;
    const bool existed = FindOrAddPatient(sourceId, found, opticianId);
    if (found.id == 0)
        return ImportOutcome::Failed; // the database has told the user
    if (!existed) {
        const int32_t id = found.id;
        ClearPatient(found);
        found.id = id;
        found.keratometer = BuildStamp;
        found.strPatientID = sourceId;
        if (import.FillNewPatient && !import.FillNewPatient(found)) {
            RemoveAddedPatient(found);
            return ImportOutcome::Failed;
        }
    }
    int32_t left = found.CurrentLeftExam, right = found.CurrentRightExam;
    const std::string patientText = PatientText(import, found);
    ExamRecord& exam = import.Exam;

    bool seenBefore = false;
    for (const std::string& name : import.SeenIfStored)
        seenBefore = seenBefore || StoredFileExists(exam, name);
    if (!seenBefore && !CopyFiles(import)) {
        if (!existed)
            RemoveAddedPatient(found);
        return ImportOutcome::CopyFailed;
    }
    if (import.AfterDuplicateTest)
        import.AfterDuplicateTest(seenBefore, found);

    const std::string eye = exam.IsLeftEye ? "LEFT" : "RIGHT";
    if (seenBefore) {
        if (!existed) {
            RemoveAddedPatient(found);
            Tell("DB ERROR: Exam has been seen before but Patient is not in database");
            return ImportOutcome::Failed;
        }
        const OneBasedList<ExamRecord>& list = exam.IsLeftEye ? found.LeftExams : found.RightExams;
        const int32_t count = exam.IsLeftEye ? found.LeftExamCount : found.RightExamCount;
        int32_t number = 0;
        for (int32_t i = 1; i <= count && i <= list.Count() && number == 0; ++i)
            if (list(i).strExamID == exam.strExamID)
                number = i;
        if (number != 0)
            (exam.IsLeftEye ? left : right) = number;
        else
            Tell("DB Error: Exam seen before, Patient found in DB butExam not found in Patient record");
        patient = found;
        leftExamNo = left;
        rightExamNo = right;
        MainWindow().ShowExam(exam.IsLeftEye, exam.IsLeftEye ? left : right,
                              "This exam for patient " + patientText + " has been imported previously", "Old Exam");
        return ImportOutcome::SeenBefore;
    }

    AnalyseImportedExam(exam);
    OneBasedList<ExamRecord>& list = exam.IsLeftEye ? found.LeftExams : found.RightExams;
    int32_t& count = exam.IsLeftEye ? found.LeftExamCount : found.RightExamCount;
    list.Add(exam);
    count = list.Count();
    (exam.IsLeftEye ? left : right) = count;
    if (!DBSave(found, true)) {
        DeleteExamFiles(exam.Topographer, exam.FileName, exam.Spare1);
        if (!existed)
            RemoveAddedPatient(found);
        return ImportOutcome::Failed;
    }
    patient = found;
    leftExamNo = left;
    rightExamNo = right;
    if (existed) {
        MainWindow().ShowExam(exam.IsLeftEye, exam.IsLeftEye ? left : right,
                              "Found a new " + eye + " eye exam for patient " + patientText + import.Note, "New Exam");
    } else {
        MainWindow().ShowPatient();
        ShowMessage("Found a " + eye + " eye exam for NEW patient " + patientText + import.Note, "New Patient",
                    MsgIcon::None);
    }
    return ImportOutcome::Imported;
}
