#include "database/DatabaseMaintenance.h"

#include "catalogue/ProgramFolder.h"
#include "common/ExamFiles.h"
#include "common/MainWindowLink.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/Columns.h"
#include "database/DatabaseFile.h"
#include "database/PatientStore.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

int32_t CutPatientID = 0;
int32_t CutExamID = 0;
int32_t CutExamPatientID = 0;

namespace
{
constexpr const char* NotLocated = "The selected item could not be located in the database.";
constexpr const char* NoDatabaseOpen = "No database is open.";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

void Tell(const QString& text)
{
    Ui().MsgBox(text.toStdString(), ProgramTitle, MsgButtons::OK, MsgIcon::None);
}

MsgAnswer Ask(const QString& text, MsgButtons buttons)
{
    return Ui().MsgBox(text.toStdString(), ProgramTitle, buttons, MsgIcon::None);
}

// A question that deletes on Yes: Enter answers No.
bool AskToDelete(const QString& text)
{
    return Ui().MsgBoxDefault(text.toStdString(), ProgramTitle, MsgButtons::YesNo, MsgIcon::None, MsgAnswer::No) ==
           MsgAnswer::Yes;
}

QString FieldText(const QSqlRecord& row, const char* name)
{
    const QVariant v = row.value(name);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

// Patients are named in questions as the tree shows them; exams with their eye before the date.
QString ExamName(const QSqlRecord& row)
{
    return FieldText(row, "eye") + " " + ExamNodeText(row);
}

// The row of `table` with that id. False when there is none; a failing query is told, and
// `failed` (when given) says so, so that the caller stops instead of going on to a second wait.
bool FindRow(const char* table, int32_t id, QSqlRecord& row, bool* failed = nullptr)
{
    QSqlQuery q(DBConnection());
    q.prepare(QString("SELECT * FROM ") + table + " WHERE id = ?");
    q.addBindValue(id);
    if (!q.exec()) {
        ShowDatabaseError(QString("The ") + table + " row could not be read.", InWords(q.lastError()));
        if (failed)
            *failed = true;
        return false;
    }
    if (!q.next())
        return false;
    row = q.record();
    return true;
}

bool Run(const QString& sql, std::initializer_list<QVariant> values, QString& error)
{
    QSqlQuery q(DBConnection());
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        error = InWords(q.lastError());
    return ok;
}

// Runs the steps as one transaction: all of them or, after a message, none.
bool InTransaction(const QString& what, const std::function<bool(QString&)>& steps)
{
    QSqlDatabase db = DBConnection();
    if (!db.transaction()) {
        ShowDatabaseError(what, InWords(db.lastError()));
        return false;
    }
    QString error;
    if (!steps(error) || !db.commit()) {
        if (error.isEmpty())
            error = InWords(db.lastError());
        db.rollback();
        ShowDatabaseError(what, error);
        return false;
    }
    return true;
}

QString SaveFailedReason()
{
    return InWords(LastSaveError());
}

void TellSaveFailed(const QString& what)
{
    ShowDatabaseError(what, SaveFailedReason());
}

struct ExamFile
{
    std::string topographer;
    std::string fileName;
    std::string spare1;
};

// The stored files of a patient's exams (or of one exam), read inside the deleting transaction.
bool ReadExamFiles(const QString& where, int32_t id, std::vector<ExamFile>& files, QString& error)
{
    QSqlQuery q(DBConnection());
    q.prepare("SELECT Topographer, FileName, Spare1 FROM Exam WHERE " + where + " = ? ORDER BY id");
    q.addBindValue(id);
    if (!q.exec()) {
        error = InWords(q.lastError());
        return false;
    }
    while (q.next())
        files.push_back({q.value(0).toString().toStdString(), q.value(1).toString().toStdString(),
                         q.value(2).toString().toStdString()});
    return true;
}

QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The open database's own exam-file folder; empty when ExamFilesDir is anything else.
QString OwnExamFilesFolder()
{
    if (!IsDatabaseOpen() || ExamFilesDir.empty())
        return {};
    const QString dir = CleanAbsolute(Q(ExamFilesDir));
    if (dir != CleanAbsolute(ExamFilesPath(DBConnection().databaseName())))
        return {};
    return dir;
}

// Deletes the files (not the subfolders) directly in a folder; links are removed, not followed.
void DeleteFilesIn(const QString& folder)
{
    std::error_code ec;
    const fs::path dir(folder.toStdString());
    if (fs::is_symlink(fs::symlink_status(dir, ec)) || !fs::is_directory(fs::symlink_status(dir, ec)))
        return;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!fs::is_directory(it->symlink_status(e)))
            fs::remove(it->path(), e);
    }
}

// Reloads CurrentPatient when it is the patient a change touched, so that a later save
// writes what the database now holds.
void ReloadCurrentPatient(int32_t patientId)
{
    if (CurrentPatient.id == patientId && patientId != 0)
        LoadPatient(CurrentPatient);
}

// The selected node, its text and its key. False when no node is selected.
bool SelectedNode(QString& text, std::string& key)
{
    PatientTree* tree = PatientTreeControl();
    const QTreeWidgetItem* node = tree ? tree->SelectedNode() : nullptr;
    if (!node)
        return false;
    text = node->text(0);
    key = PatientTree::NodeKey(node).toStdString();
    return true;
}

bool HasDash(const std::string& key)
{
    return key.find('-') != std::string::npos;
}

// The key of the selected node when it has a text and a patient key; otherwise the
// operation's own message for the missing item or the missing patient item is told.
bool SelectedPatientItem(std::string& rawKey, const char* noItem, const char* noPatientItem)
{
    QString text;
    if (!SelectedNode(text, rawKey))
        return false;
    if (text.isEmpty()) {
        Tell(noItem);
        return false;
    }
    if (!HasDash(rawKey)) {
        Tell(noPatientItem);
        return false;
    }
    return true;
}

void ReloadTree()
{
    if (PatientTree* tree = PatientTreeControl())
        LoadPatientTree(*tree);
}

// Both patients of a move, told when either is missing.
bool MovePatients(int32_t from, int32_t to, QSqlRecord& fromRow, QSqlRecord& toRow)
{
    if (from == to) {
        Tell("You are attempting to copy and paste between the same Patient.");
        return false;
    }
    if (!FindRow("Patient", from, fromRow)) {
        Tell("The patient to be copied from was not found in the database.");
        return false;
    }
    if (!FindRow("Patient", to, toRow)) {
        Tell("The patient to be copied to was not found in the database.");
        return false;
    }
    return true;
}

// Ends a move: the tree reloaded, the target patient selected, loaded and shown.
void ShowMovedTo(int32_t to)
{
    ReloadTree();
    PatientRecord target;
    target.id = to;
    LoadPatient(target);
    SelectPatientNode(to);
    CurrentPatient = std::move(target);
    MainWindow().ShowPatientFresh();
}
} // namespace

void DeleteSelectedItem()
{
    std::string rawKey;
    if (!SelectedPatientItem(rawKey, "No item has been selected in the tree, item cannot be deleted.",
                             "No patient item has been selected in the tree, item cannot be deleted."))
        return;
    TreeKeyParts key;
    if (!ParsePatientTreeKey(rawKey, key)) {
        Tell(NotLocated);
        return;
    }
    const QString tail = "' from your database - are you sure you want to do this?  This operation cannot be undone.";
    BusyPointer busy; // a statement may wait for another program's lock
    QSqlRecord row;
    bool failed = false;
    if (key.kind == "PATIENT") {
        if (!FindRow("Patient", key.patientId, row, &failed)) {
            if (!failed)
                Tell(NotLocated);
        }
        else if (AskToDelete("This will Delete patient '" + PatientNodeText(row) + tail))
            DeletePatient(key.patientId);
    } else if (key.kind == "EXAM") {
        if (!FindRow("Exam", key.examId, row, &failed)) {
            if (!failed)
                Tell(NotLocated);
        }
        else if (AskToDelete("This will Delete exam '" + ExamName(row) + tail))
            DeleteExam(key.patientId, key.examId);
    } else if (key.kind == "LENS") {
        if (!FindRow("Lens", key.lensId, row, &failed)) {
            if (!failed)
                Tell(NotLocated);
        }
        else if (AskToDelete("This will Delete Lens '" + LensNodeText(row) + tail))
            DeleteLens(key.patientId, key.examId, key.lensId);
    } else {
        Tell("The selected item is not a patient and cannot be deleted at this time.");
    }
}

void DeleteAllData()
{
    if (!IsDatabaseOpen()) {
        Tell(NoDatabaseOpen);
        return;
    }
    if (AskToDelete("This will Delete ALL data from your database - are you sure you want to do this?  This "
                    "operation cannot be undone.")) {
        BusyPointer busy;
        ClearDatabase();
    }
}

bool ClearDatabase()
{
    if (!InTransaction("The database could not be emptied.", [](QString& error) {
            return Run("DELETE FROM Patient", {}, error) && Run("DELETE FROM Exam", {}, error) &&
                   Run("DELETE FROM Lens", {}, error);
        }))
        return false;
    if (PatientTree* tree = PatientTreeControl()) {
        tree->ClearNodes();
        FillPatientTree();
    }
    CurrentPatient = PatientRecord{};
    CurrentExam = ExamRecord{};
    CurrentLens = LensRecord{};
    MainWindow().RefreshShownRecords();
    // Only the open database's own folder and the Keratron drop folder are ever emptied.
    const QString examFiles = OwnExamFilesFolder();
    if (!examFiles.isEmpty())
        DeleteFolderContents(examFiles);
    DeleteFilesIn(ProgramFilePath("Data/KeratronTemp"));
    return true;
}

bool DeletePatient(int32_t patientId)
{
    std::vector<ExamFile> files;
    if (!InTransaction("The patient could not be deleted.", [&](QString& error) {
            return ReadExamFiles("PatientID", patientId, files, error) &&
                   Run("DELETE FROM Patient WHERE id = ?", {patientId}, error) &&
                   Run("DELETE FROM Lens WHERE ExamID IN (SELECT id FROM Exam WHERE PatientID = ?)", {patientId},
                       error) &&
                   Run("DELETE FROM Exam WHERE PatientID = ?", {patientId}, error);
        }))
        return false;
    if (PatientTree* tree = PatientTreeControl())
        tree->RemoveNode(Q(PatientNodeKey(patientId)));
    for (const ExamFile& f : files)
        DeleteExamFiles(f.topographer, f.fileName, f.spare1);
    if (CurrentPatient.id == patientId) {
        // Nothing of the deleted patient may stay in view or be saved back.
        CurrentPatient = PatientRecord{};
        CurrentExam = ExamRecord{};
        CurrentLens = LensRecord{};
        MainWindow().RefreshShownRecords();
    } else {
        MainWindow().ShowPatient();
    }
    return true;
}

bool DeleteExam(int32_t patientId, int32_t examId)
{
    std::vector<ExamFile> files;
    if (!InTransaction("The exam could not be deleted.", [&](QString& error) {
            return ReadExamFiles("id", examId, files, error) &&
                   Run("DELETE FROM Lens WHERE ExamID = ?", {examId}, error) &&
                   Run("DELETE FROM Exam WHERE id = ?", {examId}, error);
        }))
        return false;
    if (PatientTree* tree = PatientTreeControl())
        tree->RemoveNode(Q(ExamNodeKey(patientId, examId)));
    QSqlRecord patient;
    if (FindRow("Patient", patientId, patient))
        RefreshPatientNode(patient);
    ReloadCurrentPatient(patientId);
    // A lens saved later under the shown exam must not land on a row that is gone.
    if (CurrentExam.id == examId) {
        CurrentExam = ExamRecord{};
        CurrentLens = LensRecord{};
    }
    for (const ExamFile& f : files)
        DeleteExamFiles(f.topographer, f.fileName, f.spare1);
    MainWindow().RefreshShownRecords();
    return true;
}

bool DeleteLens(int32_t patientId, int32_t examId, int32_t lensId)
{
    QString error;
    if (!Run("DELETE FROM Lens WHERE id = ?", {lensId}, error)) {
        ShowDatabaseError("The lens could not be deleted.", error);
        return false;
    }
    if (PatientTree* tree = PatientTreeControl())
        tree->RemoveNode(Q(LensNodeKey(patientId, examId, lensId)));
    QSqlRecord patient;
    if (FindRow("Patient", patientId, patient))
        RefreshPatientNode(patient);
    if (PatientTree* tree = PatientTreeControl())
        tree->SelectNode(Q(ExamNodeKey(patientId, examId)));
    ReloadCurrentPatient(patientId);
    if (CurrentExam.id == examId && CurrentPatient.id == patientId) {
        const ExamRecord reloaded = GetExamByID(CurrentPatient, examId);
        CurrentExam.LensRefs = reloaded.LensRefs;
        CurrentExam.LensCount = reloaded.LensCount;
    }
    if (CurrentLens.id == lensId)
        CurrentLens = LensRecord{};
    MainWindow().RefreshShownRecords();
    return true;
}

void DeleteExamFiles(const std::string& topographer, const std::string& fileName, const std::string& spare1)
{
    if (topographer == "Manual")
        return;
    if (fileName.empty()) {
        Tell("Empty filename to delete. Please report this error.");
        return;
    }
    // A stored name with a separator, ".." or a wildcard could reach other files: leave them.
    const std::string folder = ExamFileFolder(spare1);
    if (!IsStorableExamFileName(fileName) || folder.empty())
        return;
    // Only the exam's own files: another exam's name may begin with this one.
    for (const std::string& name : ExamOwnedFileNames(topographer, fileName)) {
        const fs::path path = fs::path(folder) / name;
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(path, ec)))
            fs::remove(path, ec);
    }
}

bool DeleteFolderContents(const QString& folder)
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
    for (const fs::path& f : files)
        if (!fs::remove(f, ec))
            return false;
    for (const fs::path& sub : folders)
        if (!DeleteFolderContents(QString::fromStdString(sub.string())) || !fs::remove(sub, ec))
            return false;
    return true;
}

void SwapExamEye()
{
    std::string rawKey;
    if (!SelectedPatientItem(rawKey, "No item has been selected in the tree.",
                             "First select a patient, then an exam to swap."))
        return;
    TreeKeyParts key;
    const bool parsed = ParsePatientTreeKey(rawKey, key);
    if (rawKey.substr(0, rawKey.find('-')) != "EXAM") {
        Tell("The selected item is not an exam.");
        return;
    }
    BusyPointer busy;
    QSqlRecord row;
    bool failed = false;
    if (!parsed || !FindRow("Exam", key.examId, row, &failed)) {
        if (!failed)
            Tell(NotLocated);
        return;
    }
    if (Ask("This will swap the eye of exam '" + ExamName(row) + "'", MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return;
    // The exam's patient is loaded apart: the working state changes only where it holds
    // this patient or this exam, so the page shown never belongs to another patient than
    // CurrentPatient.
    PatientRecord patient;
    patient.id = key.patientId;
    if (!LoadPatient(patient))
        return;
    ExamRecord exam = GetExamByID(patient, key.examId);
    // An exam that is not this patient's would be saved as a new, empty row.
    if (ExamListPosition == 0) {
        Tell(NotLocated);
        return;
    }
    exam.IsLeftEye = !exam.IsLeftEye;
    if (!SaveExam(exam)) {
        TellSaveFailed("The exam could not be saved.");
        return;
    }
    ReloadCurrentPatient(key.patientId);
    if (CurrentExam.id == exam.id)
        CurrentExam.IsLeftEye = exam.IsLeftEye;
    ReloadTree();
    SelectExamNode(exam);
    MainWindow().RefreshShownRecords();
}

bool CutSelectedItem()
{
    QString text;
    std::string rawKey;
    if (!SelectedNode(text, rawKey))
        return false;
    TreeKeyParts key;
    const bool parsed = ParsePatientTreeKey(rawKey, key);
    const std::string kind = rawKey.substr(0, rawKey.find('-'));
    if (text.isEmpty() || !HasDash(rawKey) || (kind != "PATIENT" && kind != "EXAM")) {
        Tell("Please select a Patient or Exam from the tree.");
        return false;
    }
    QSqlRecord row;
    if (kind == "PATIENT") {
        if (!parsed || !FindRow("Patient", key.patientId, row)) {
            Tell("The selected Patient could not be located in the database.");
            return false;
        }
        CutPatientID = key.patientId;
        CutExamID = 0;
        CutExamPatientID = 0;
        Tell("The exams of patient '" + PatientNodeText(row) + "' are now marked to be cut.");
        return true;
    }
    if (!parsed || !FindRow("Exam", key.examId, row)) {
        Tell("The selected Exam could not be located in the database.");
        return false;
    }
    CutExamPatientID = key.patientId;
    CutExamID = key.examId;
    CutPatientID = 0;
    Tell("The exam '" + ExamName(row) + "' is now marked to be cut.");
    return true;
}

bool PasteCutItems()
{
    QString text;
    std::string rawKey;
    if (!SelectedNode(text, rawKey))
        return false;
    TreeKeyParts key;
    if (text.isEmpty() || !ParsePatientTreeKey(rawKey, key) || key.kind != "PATIENT" || !key.hasDash) {
        Tell("Please select a Patient from the tree.");
        return false;
    }
    const int32_t target = key.patientId;
    if (CutPatientID != 0) {
        if (!MovePatientExams(CutPatientID, target))
            return false;
        CutPatientID = 0;
        return true;
    }
    if (CutExamID == 0 || CutExamPatientID == 0) {
        Tell("Did not find any data to paste.");
        return true;
    }
    if (!MoveExam(CutExamID, CutExamPatientID, target))
        return false;
    CutExamID = 0;
    CutExamPatientID = 0;
    return true;
}

bool MovePatientExams(int32_t from, int32_t to)
{
    QSqlRecord fromRow;
    QSqlRecord toRow;
    if (!MovePatients(from, to, fromRow, toRow))
        return false;
    if (Ask("This will move the exams from patient '" + PatientNodeText(fromRow) + "'\nto patient '" +
                PatientNodeText(toRow) + "'. Press OK to confirm.",
            MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return false;
    PatientRecord source;
    source.id = from;
    if (!LoadPatient(source))
        return false;
    if (!InTransaction("The exams could not be moved.", [&](QString& error) {
            for (OneBasedList<ExamRecord>* list : {&source.LeftExams, &source.RightExams}) {
                for (ExamRecord& exam : *list) {
                    exam.PatientID = to;
                    if (!SaveExam(exam)) {
                        error = SaveFailedReason();
                        return false;
                    }
                }
            }
            return true;
        }))
        return false;
    if (AskToDelete("Exams moved. Do you now want to delete the old patient?"))
        DeletePatient(from);
    ShowMovedTo(to);
    return true;
}

bool MoveExam(int32_t examId, int32_t from, int32_t to)
{
    QSqlRecord fromRow;
    QSqlRecord toRow;
    if (!MovePatients(from, to, fromRow, toRow))
        return false;
    QSqlRecord examRow;
    if (!FindRow("Exam", examId, examRow)) {
        Tell("The Exam to be copied was not found in the database.");
        return false;
    }
    if (Ask("This will move the exam '" + ExamName(examRow) + "' from\npatient '" + PatientNodeText(fromRow) +
                "' to patient '" + PatientNodeText(toRow) + "'.",
            MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return false;
    PatientRecord source;
    source.id = from;
    if (!LoadPatient(source))
        return false;
    ExamRecord exam = GetExamByID(source, examId);
    // Not among that patient's exams (moved away meanwhile): saving it would add an empty row.
    if (ExamListPosition == 0) {
        Tell("The Exam to be copied was not found in the database.");
        return false;
    }
    exam.PatientID = to;
    if (!SaveExam(exam)) {
        TellSaveFailed("The exam could not be moved.");
        return false;
    }
    ShowMovedTo(to);
    return true;
}
