#include "database/DatabaseMaintenance.h"

#include "catalogue/ProgramFolder.h"
#include "common/MainWindowLink.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/Columns.h"
#include "database/DatabaseFile.h"
#include "database/ExamFileRemoval.h"
#include "database/PatientStore.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "database/ScopedTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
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

// The row of `table` with that id. False when there is none, or with `error` set when the
// query failed.
bool ReadRow(const char* table, int32_t id, QSqlRecord& row, QString& error)
{
    QSqlQuery q(DBConnection());
    q.prepare(QString("SELECT * FROM ") + table + " WHERE id = ?");
    q.addBindValue(id);
    if (!q.exec()) {
        error = InWords(q.lastError());
        return false;
    }
    if (!q.next())
        return false;
    row = q.record();
    return true;
}

// ReadRow with a failing query told; `failed` (when given) says so, so that the caller stops
// instead of going on to a second wait.
bool FindRow(const char* table, int32_t id, QSqlRecord& row, bool* failed = nullptr)
{
    QString error;
    if (ReadRow(table, id, row, error))
        return true;
    if (!error.isEmpty()) {
        ShowDatabaseError(QString("The ") + table + " row could not be read.", error);
        if (failed)
            *failed = true;
    }
    return false;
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

// How a write ended: done, failed (told), or refused because the rows were no longer those
// the user was asked about.
enum class Outcome { Done, Failed, Changed };

// Runs the steps as one transaction behind the write guard: all of them or none. A step that
// finds the rows changed since the user saw them sets `changed`; nothing is written then.
// Failures are told; the lock is given back before any message.
Outcome InTransaction(const QString& what, const std::function<bool(QString& error, bool& changed)>& steps)
{
    ScopedTransaction transaction;
    if (!transaction.Begun()) {
        ShowDatabaseError(what, InWords(transaction.Error()));
        return Outcome::Failed;
    }
    QString error;
    bool changed = false;
    if (!steps(error, changed)) {
        transaction.Rollback();
        if (changed)
            return Outcome::Changed;
        ShowDatabaseError(what, error.isEmpty() ? InWords(QSqlError()) : error);
        return Outcome::Failed;
    }
    if (!transaction.Commit()) {
        ShowDatabaseError(what, InWords(transaction.Error()));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Runs the query with its values bound and hands it over at each row; false, with `error`
// set, when it fails.
bool ForEachRow(const QString& sql, std::initializer_list<QVariant> values, QString& error,
                const std::function<void(const QSqlQuery&)>& eachRow)
{
    QSqlQuery q(DBConnection());
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!ok || !q.exec()) {
        error = InWords(q.lastError());
        return false;
    }
    while (q.next())
        eachRow(q);
    return true;
}

// True when the query finds a row; `changed` when it finds none (the rows are no longer
// those the user was asked about).
bool StillSo(const QString& sql, std::initializer_list<QVariant> values, QString& error, bool& changed)
{
    bool found = false;
    if (!ForEachRow(sql, values, error, [&](const QSqlQuery&) { found = true; }))
        return false;
    changed = !found;
    return found;
}

// The ids of the patient's exams that hang under an eye in the tree, in id order.
bool StoredExamIds(int32_t patientId, std::vector<int32_t>& ids, QString& error)
{
    return ForEachRow("SELECT id FROM Exam WHERE PatientID = ? AND upper(trim(eye)) IN ('R', 'L') ORDER BY id",
                      {patientId}, error, [&](const QSqlQuery& q) { ids.push_back(q.value(0).toInt()); });
}

// The stamp of each of the patient's exams as LoadPatient reads them, by id.
bool ExamStamps(int32_t patientId, std::map<int32_t, uint64_t>& stamps, QString& error)
{
    return ForEachRow("SELECT * FROM Exam WHERE PatientID = ? AND eye IN ('L', 'R')", {patientId}, error,
                      [&](const QSqlQuery& q) { stamps[q.value("id").toInt()] = RowStamp(q.record()); });
}

std::map<int32_t, uint64_t> ExamStamps(const PatientRecord& patient)
{
    std::map<int32_t, uint64_t> stamps;
    for (const OneBasedList<ExamRecord>* list : {&patient.LeftExams, &patient.RightExams})
        for (const ExamRecord& exam : *list)
            stamps[exam.id] = exam.StoredStamp;
    return stamps;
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

// Another program changed the rows since the user saw them: nothing was done, and the tree is
// drawn again from the file, the same node selected while it is still there.
void TellChanged(const char* nothingWas)
{
    Tell(QString("Another program has changed this data since it was shown here. Nothing was ") + nothingWas +
         "; the tree now shows what is stored.");
    PatientTree* tree = PatientTreeControl();
    if (!tree)
        return;
    const QString selected = PatientTree::NodeKey(tree->SelectedNode());
    LoadPatientTree(*tree);
    if (!selected.isEmpty())
        tree->SelectNode(selected);
}

// The exams the tree lists under the patient, in id order.
std::vector<int32_t> ExamsListedUnder(int32_t patientId)
{
    std::vector<int32_t> ids;
    PatientTree* tree = PatientTreeControl();
    const QTreeWidgetItem* patient = tree ? tree->FindNode(Q(PatientNodeKey(patientId))) : nullptr;
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            TreeKeyParts key;
            if (ParsePatientTreeKey(PatientTree::NodeKey(node->child(i)).toStdString(), key) && key.kind == "EXAM")
                ids.push_back(key.examId);
            walk(node->child(i));
        }
    };
    if (patient)
        walk(patient);
    std::sort(ids.begin(), ids.end());
    return ids;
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
            DeletePatient(key.patientId, ExamsListedUnder(key.patientId));
    } else if (key.kind == "EXAM") {
        if (!FindRow("Exam", key.examId, row, &failed)) {
            if (!failed)
                Tell(NotLocated);
        }
        else if (row.value("PatientID").toInt() != key.patientId)
            TellChanged("deleted");
        else if (AskToDelete("This will Delete exam '" + ExamName(row) + tail))
            DeleteExam(key.patientId, key.examId);
    } else if (key.kind == "LENS") {
        if (!FindRow("Lens", key.lensId, row, &failed)) {
            if (!failed)
                Tell(NotLocated);
        }
        else if (row.value("ExamID").toInt() != key.examId)
            TellChanged("deleted");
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
    if (InTransaction("The database could not be emptied.", [](QString& error, bool&) {
            return Run("DELETE FROM Patient", {}, error) && Run("DELETE FROM Exam", {}, error) &&
                   Run("DELETE FROM Lens", {}, error);
        }) != Outcome::Done)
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
    EmptyExamFilesFolder();
    DeleteFilesIn(ProgramFilePath("Data/KeratronTemp"));
    return true;
}

bool DeletePatient(int32_t patientId, std::vector<int32_t> listedExams)
{
    std::sort(listedExams.begin(), listedExams.end());
    std::vector<ExamFile> files;
    const Outcome outcome = InTransaction("The patient could not be deleted.", [&](QString& error, bool& changed) {
            std::vector<int32_t> stored;
            if (!StoredExamIds(patientId, stored, error))
                return false;
            // An exam moved or imported to the patient meanwhile is not the user's to delete.
            changed = stored != listedExams;
            return !changed && ReadExamFiles("PatientID", patientId, files, error) &&
                   Run("DELETE FROM Patient WHERE id = ?", {patientId}, error) &&
                   Run("DELETE FROM Lens WHERE ExamID IN (SELECT id FROM Exam WHERE PatientID = ?)", {patientId},
                       error) &&
                   Run("DELETE FROM Exam WHERE PatientID = ?", {patientId}, error);
        });
    if (outcome == Outcome::Changed)
        TellChanged("deleted");
    if (outcome != Outcome::Done)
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
    const Outcome outcome = InTransaction("The exam could not be deleted.", [&](QString& error, bool& changed) {
        // Still that patient's: an exam moved to another patient meanwhile is not deleted.
        return StillSo("SELECT 1 FROM Exam WHERE id = ? AND PatientID = ?", {examId, patientId}, error, changed) &&
               ReadExamFiles("id", examId, files, error) &&
               Run("DELETE FROM Lens WHERE ExamID = ?", {examId}, error) &&
               Run("DELETE FROM Exam WHERE id = ?", {examId}, error);
    });
    if (outcome == Outcome::Changed)
        TellChanged("deleted");
    if (outcome != Outcome::Done)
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
    const Outcome outcome = InTransaction("The lens could not be deleted.", [&](QString& error, bool& changed) {
        return StillSo("SELECT 1 FROM Lens JOIN Exam ON Exam.id = Lens.ExamID WHERE Lens.id = ? AND Lens.ExamID = ? "
                       "AND Exam.PatientID = ?",
                       {lensId, examId, patientId}, error, changed) &&
               Run("DELETE FROM Lens WHERE id = ?", {lensId}, error);
    });
    if (outcome == Outcome::Changed)
        TellChanged("deleted");
    if (outcome != Outcome::Done)
        return false;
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
    // An exam that is no longer this patient's is not swapped under the patient shown.
    if (row.value("PatientID").toInt() != key.patientId) {
        TellChanged("swapped");
        return;
    }
    const uint64_t asked = RowStamp(row);
    if (Ask("This will swap the eye of exam '" + ExamName(row) + "'", MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return;
    // Read, checked and written in one transaction: a row another program changed since the
    // question (a move, a swap) is refused, never written back over.
    bool toLeft = false;
    const Outcome outcome = InTransaction("The exam could not be saved.", [&](QString& error, bool& changed) {
        QSqlRecord now;
        const bool there = ReadRow("Exam", key.examId, now, error);
        if (!error.isEmpty())
            return false;
        changed = !there || RowStamp(now) != asked;
        if (changed)
            return false;
        toLeft = FieldText(now, "eye") != "L";
        return Run("UPDATE Exam SET eye = ? WHERE id = ?", {toLeft ? "L" : "R", key.examId}, error);
    });
    if (outcome == Outcome::Changed)
        TellChanged("swapped");
    if (outcome != Outcome::Done)
        return;
    // The exam's patient is loaded apart: the working state changes only where it holds
    // this patient or this exam, so the page shown never belongs to another patient than
    // CurrentPatient.
    ReloadCurrentPatient(key.patientId);
    if (CurrentExam.id == key.examId)
        CurrentExam.IsLeftEye = toLeft;
    ReloadTree();
    ExamRecord swapped;
    swapped.id = key.examId;
    swapped.PatientID = key.patientId;
    SelectExamNode(swapped);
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
    PatientRecord source;
    source.id = from;
    if (!LoadPatient(source))
        return false;
    const std::map<int32_t, uint64_t> asked = ExamStamps(source);
    if (Ask("This will move the exams from patient '" + PatientNodeText(fromRow) + "'\nto patient '" +
                PatientNodeText(toRow) + "'. Press OK to confirm.",
            MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return false;
    const Outcome outcome = InTransaction("The exams could not be moved.", [&](QString& error, bool& changed) {
        std::map<int32_t, uint64_t> now;
        QSqlRecord target;
        if (!ExamStamps(from, now, error))
            return false;
        const bool targetThere = ReadRow("Patient", to, target, error);
        if (!error.isEmpty())
            return false;
        changed = now != asked || !targetThere;
        return !changed &&
               Run("UPDATE Exam SET PatientID = ? WHERE PatientID = ? AND eye IN ('L', 'R')", {to, from}, error);
    });
    if (outcome == Outcome::Changed)
        TellChanged("moved");
    if (outcome != Outcome::Done)
        return false;
    // The old patient now has no exams; one another program adds meanwhile keeps it.
    if (AskToDelete("Exams moved. Do you now want to delete the old patient?"))
        DeletePatient(from, {});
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
    // Not among that patient's exams (moved away meanwhile): nothing to move.
    if (!FindRow("Exam", examId, examRow) || examRow.value("PatientID").toInt() != from ||
        (FieldText(examRow, "eye") != "L" && FieldText(examRow, "eye") != "R")) {
        Tell("The Exam to be copied was not found in the database.");
        return false;
    }
    const uint64_t asked = RowStamp(examRow);
    if (Ask("This will move the exam '" + ExamName(examRow) + "' from\npatient '" + PatientNodeText(fromRow) +
                "' to patient '" + PatientNodeText(toRow) + "'.",
            MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return false;
    const Outcome outcome = InTransaction("The exam could not be moved.", [&](QString& error, bool& changed) {
        QSqlRecord now;
        QSqlRecord target;
        const bool examThere = ReadRow("Exam", examId, now, error);
        const bool targetThere = error.isEmpty() && ReadRow("Patient", to, target, error);
        if (!error.isEmpty())
            return false;
        changed = !examThere || RowStamp(now) != asked || !targetThere;
        return !changed && Run("UPDATE Exam SET PatientID = ? WHERE id = ?", {to, examId}, error);
    });
    if (outcome == Outcome::Changed)
        TellChanged("moved");
    if (outcome != Outcome::Done)
        return false;
    ShowMovedTo(to);
    return true;
}
