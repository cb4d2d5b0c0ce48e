#include "import/ImportFrame.h"

#include "catalogue/WholeFile.h"
#include "common/FixedText.h"
#include "common/MainWindowLink.h"
#include "common/ExamFiles.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "database/ExamFileRemoval.h"
#include "database/ExamFileRows.h"
#include "database/PatientStore.h"
#include "database/PatientTreeSync.h"
#include "database/ScopedTransaction.h"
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

// Why the copy of `from` to `to` failed, in plain words.
std::string CopyFailure(const std::string& from, const std::string& to, const std::error_code& ec)
{
    std::error_code ignored;
    if (!fs::is_regular_file(from, ignored))
        return "The file " + from + " is no longer there.";
    if (const fs::file_status there = fs::symlink_status(to, ignored);
        fs::exists(there) && !fs::is_regular_file(there))
        return "Something that is not a file is in the way in the exam-file folder: " + to + ".";
    const fs::path folder = fs::path(to).parent_path();
    if (to.empty() || !fs::is_directory(folder, ignored))
        return "The exam-file folder " + folder.string() + " is missing: the database may have been moved or "
               "renamed.";
    return SystemFailureInWords(ec.value()).toStdString() + ".";
}

// Copies the export files over any leftovers of the same names; empty, or (with this
// import's copies removed) why one failed.
std::string CopyFiles(const ExamImport& import)
{
    for (const StoredCopy& c : import.Copies) {
        const std::string to = ExamFilePath(import.Exam.Spare1, c.Name);
        std::error_code ec;
        if (!to.empty())
            fs::remove(to, ec);
        ec.clear();
        if (to.empty() || !fs::is_regular_file(c.From, ec) ||
            !fs::copy_file(c.From, to, fs::copy_options::none, ec)) {
            const std::string why = CopyFailure(c.From, to, ec);
            DeleteExamFiles(import.Exam.Topographer, import.Exam.FileName, import.Exam.Spare1);
            return why;
        }
    }
    return {};
}

std::string RefusedName(const ExamRecord& exam)
{
    return "This exam cannot be stored: its file name \"" + exam.FileName + "\" ";
}

// False after the message when the stored name could not be deleted again or is longer than
// a file name may be.
bool StorableName(const ExamRecord& exam)
{
    if (!IsStorableExamFileName(exam.FileName) || ExamFileFolder(exam.Spare1).empty()) {
        Tell(RefusedName(exam) + "cannot name a file");
        return false;
    }
    if (!ExamFileNamesFit(exam.Topographer, exam.FileName)) {
        Tell(RefusedName(exam) + TooLongFileNameReason());
        return false;
    }
    return true;
}

// Adds a new patient's row (unless another program has added it meanwhile: the exam then
// joins that patient), appends the exam and saves, inside the import's transaction. False
// after the message.
bool StoreExam(const ExamImport& import, int32_t opticianId, PatientRecord& found, bool& existed, int32_t& examNo)
{
    if (!existed) {
        std::string sourceId = import.SourceId;
        PatientRecord added;
        if (FindOrAddPatient(sourceId, added, opticianId)) {
            added.WorkLens = found.WorkLens;
            found = added;
            existed = true;
        } else if (added.id == 0) {
            return false; // the database has told the user
        } else {
            found.id = added.id;
            found.strPatientID = sourceId;
        }
    }
    const ExamRecord& exam = import.Exam;
    OneBasedList<ExamRecord>& list = exam.IsLeftEye ? found.LeftExams : found.RightExams;
    int32_t& count = exam.IsLeftEye ? found.LeftExamCount : found.RightExamCount;
    list.Add(exam);
    count = list.Count();
    examNo = count;
    return DBSave(found, true); // tells its own failure
}

// Takes back what a failed import stored: its copies, and a new patient's tree node.
void UndoImport(const ExamImport& import, int32_t addedPatientId)
{
    DeleteExamFiles(import.Exam.Topographer, import.Exam.FileName, import.Exam.Spare1);
    if (addedPatientId != 0)
        TreeSync().RemovePatientNode(addedPatientId);
}

} // namespace

ImportOutcome RunExamImport(ExamImport& import, PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo,
                            int32_t opticianId)
{
    ExamRecord& exam = import.Exam;
    if (!StorableName(exam))
        return ImportOutcome::Failed;
    // The record is worked on as a copy, so a failed import leaves the caller's as it was.
    // A new patient's row is added only with the exam.
    PatientRecord found;
    found.WorkLens = patient.WorkLens;
    const PatientLookup lookup = FindPatientBySourceId(import.SourceId, found);
    if (lookup == PatientLookup::Failed)
        return ImportOutcome::Failed;
    bool existed = lookup == PatientLookup::Found;
    if (!existed) {
        ClearPatient(found);
        found.keratometer = BuildStamp;
        found.strPatientID = import.SourceId;
        if (import.FillNewPatient && !import.FillNewPatient(found))
            return ImportOutcome::Failed;
    }

    // The duplicate test, the copies and the rows under one write lock: two programs
    // importing one exam at once store it once, the second finding the first one's row.
    ScopedTransaction transaction;
    if (!transaction.Begun()) {
        ShowDatabaseError("The exam could not be saved.", InWords(transaction.Error()));
        return ImportOutcome::Failed;
    }
    QSqlError rowsFailure;
    const std::optional<std::string> clash = ClashingExamFileName(exam.FileName, exam.Spare1, &rowsFailure);
    if (!clash) {
        transaction.Rollback();
        ShowDatabaseError("The exam could not be saved.", InWords(rowsFailure));
        return ImportOutcome::Failed;
    }
    if (!clash->empty()) {
        transaction.Rollback(); // no other program waits on the message
        Tell(RefusedName(exam) + "clashes with the stored exam file \"" + *clash + "\"");
        return ImportOutcome::Failed;
    }
    if (!existed) {
        // Another program may have added the patient since the look above.
        PatientRecord stored;
        stored.WorkLens = found.WorkLens;
        if (FindPatientBySourceId(import.SourceId, stored) == PatientLookup::Found) {
            found = stored;
            existed = true;
        }
    }
    const PatientRecord filled = found; // as the summary shows it
    int32_t left = found.CurrentLeftExam, right = found.CurrentRightExam;

    const RowCheck rows = ExamRowNamesFile(exam.FileName, exam.Spare1, &rowsFailure);
    if (rows == RowCheck::Unknown) {
        transaction.Rollback();
        ShowDatabaseError("The exam could not be saved.", InWords(rowsFailure));
        return ImportOutcome::Failed;
    }
    const bool seenBefore = rows == RowCheck::Named;
    if (const std::string why = seenBefore ? std::string() : CopyFiles(import); !why.empty()) {
        transaction.Rollback();
        Tell(import.CopyFailedMessage + "\n\n" + why);
        return ImportOutcome::CopyFailed;
    }

    const std::string eye = exam.IsLeftEye ? "LEFT" : "RIGHT";
    if (seenBefore) {
        transaction.Rollback(); // nothing to store
        if (import.AfterDuplicateTest)
            import.AfterDuplicateTest(true, filled);
        if (!existed) {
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
                              "This exam for patient " + PatientText(import, found) + " has been imported previously",
                              "Old Exam");
        return ImportOutcome::SeenBefore;
    }

    AnalyseImportedExam(exam);
    const bool wasNew = !existed;
    int32_t examNo = 0;
    const bool stored = StoreExam(import, opticianId, found, existed, examNo);
    const int32_t addedId = wasNew && !existed ? found.id : 0;
    if (!stored || !transaction.Commit()) {
        if (stored)
            ShowDatabaseError("The exam could not be saved.", InWords(transaction.Error()));
        transaction.Rollback();
        UndoImport(import, addedId);
        return ImportOutcome::Failed;
    }
    // The summary waits for the user: shown once the lock is given back.
    if (import.AfterDuplicateTest)
        import.AfterDuplicateTest(false, filled);
    (exam.IsLeftEye ? left : right) = examNo;
    patient = found;
    leftExamNo = left;
    rightExamNo = right;
    const std::string patientText = PatientText(import, found);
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
