/*
 * Loads and saves patients with their exams, and finds or adds a patient by source id. A load
 * reads the Patient row by PatientColumns and each eye's Exam rows with their lens references,
 * keeping a RowStamp of every row. A save checks inside its transaction that no stamp changed,
 * writes the patient and every exam, then reloads so new exam ids and stamps come back. The last
 * save's failing statement and a stale refusal are kept for LastSaveError and SaveRefusedAsStale.
 * Rows FindOrAddPatient adds are tracked until a first save succeeds, so a failed first save
 * removes them.
 */
#include "database/PatientStore.h"

#include "common/Date.h"
#include "common/FixedText.h"
#include "common/UiServices.h"
#include "database/Columns.h"
#include "database/DatabaseFile.h"
#include "database/PatientTreeSync.h"
#include "database/ScopedTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <random>
#include <set>

namespace
{
// Stands in for a stored HVID that is Null, unreadable, zero or negative.
constexpr double DefaultHvid = 11.8;

// Cleared before each save's writes and set by the statement that failed, so LastSaveError reports
// that cause rather than the rollback's error.
QSqlError saveError;
// True only when the last SaveToRow stopped because a stored row changed since it was loaded;
// cleared at the start of each save.
bool refusedAsStale = false;
// Patients FindOrAddPatient added whose first save has not succeeded yet.
std::set<int32_t> addedUnsaved;

// After a failed first save the added row would stay behind empty: it goes again, and
// so does its branch in the tree.
void ForgetAddedPatient(int32_t rowId)
{
    // Acts only on a row FindOrAddPatient added and no save has completed for; erasing it first
    // means a second call for the same row does nothing.
    if (!addedUnsaved.erase(rowId))
        return;
    QSqlQuery q(DBConnection());
    // The NOT EXISTS guard keeps a row that exams already point at, and the tree branch goes only
    // when the row really was deleted.
    q.prepare("DELETE FROM Patient WHERE id = ? AND NOT EXISTS (SELECT 1 FROM Exam WHERE PatientID = ?)");
    q.addBindValue(rowId);
    q.addBindValue(rowId);
    if (q.exec() && q.numRowsAffected() == 1)
        TreeSync().RemovePatientNode(rowId);
}

} // namespace

uint64_t RowStamp(const QSqlRecord& row)
{
    // FNV-1a over the UTF-16 units of each field name and value, with 0x1e mixed in after each
    // text so fields "ab","c" and "a","bc" hash differently. A Null hashes as its own marker text
    // rather than as an empty string, so a Null turning empty shows as a change.
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const QString& text) {
        for (const QChar c : text) {
            h = (h ^ c.unicode()) * 1099511628211ull;
        }
        h = (h ^ 0x1e) * 1099511628211ull;
    };
    // Field names are hashed too, so a column added to or taken from the table changes every
    // stamp.
    for (int i = 0; i < row.count(); ++i) {
        add(row.fieldName(i));
        add(row.isNull(i) ? QStringLiteral("\x01null") : row.value(i).toString());
    }
    return h;
}

namespace
{
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString Ident(const std::string& name)
{
    return '"' + Q(name) + '"';
}

std::string SpaceTrimmed(const std::string& s)
{
    // For "  ab " the first non-blank is at 2 and the last at 3, giving substr(2, 2) = "ab". An
    // empty or all-blank string gives empty. Only spaces count as blanks.
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// One generator for the run, seeded once.
std::mt19937& Generator()
{
    // Seeded once, on the first call, from several random_device draws through seed_seq.
    static std::mt19937 gen = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), static_cast<unsigned>(std::random_device{}())};
        return std::mt19937(seq);
    }();
    return gen;
}

std::string GeneratedPatientID()
{
    std::uniform_int_distribution<int> below10000(0, 9999);
    // The number is not padded, so the id is today's DateText followed by one to four digits, such
    // as "7" or "4213".
    return DateText(Date::Now()) + std::to_string(below10000(Generator()));
}

bool RowById(const QString& table, int32_t id, QSqlRecord& row, QString& error)
{
    QSqlQuery q(DBConnection());
    q.prepare("SELECT * FROM " + table + " WHERE id = ?");
    q.addBindValue(id);
    // False with an empty error means no row; false with a filled error means the query failed.
    // LoadPatient tells the two apart this way.
    if (!q.exec()) {
        error = InWords(q.lastError());
        return false;
    }
    if (!q.next())
        return false;
    row = q.record();
    return true;
}

void ReadPatientColumn(const QSqlRecord& row, const PatientColumn& pc, PatientRecord& p)
{
    const Column<PatientRecord>& c = pc.column;
    const int i = row.indexOf(Q(c.name));
    // A column the row lacks reads as an invalid QVariant, which each rule then handles as a
    // missing value.
    const QVariant v = i >= 0 ? row.value(i) : QVariant();
    switch (pc.rule) {
    case PatientLoadRule::AsStored:
        ReadColumnValue(v, c.kind, c.width, c.In(p));
        break;
    case PatientLoadRule::Trimmed: {
        std::string* text = static_cast<std::string*>(c.In(p));
        // The text is trimmed only when the read succeeded.
        if (ReadColumnValue(v, c.kind, c.width, text))
            *text = SpaceTrimmed(*text);
        break;
    }
    case PatientLoadRule::Hvid: {
        double hvid = 0;
        // A Null, unreadable, zero or negative value falls back to DefaultHvid, so a stored 0
        // loads as 11.8.
        const bool ok = ReadColumnValue(v, ColumnKind::Double, 0, &hvid) && hvid > 0;
        *static_cast<double*>(c.In(p)) = ok ? hvid : DefaultHvid;
        break;
    }
    case PatientLoadRule::HvidFromText: {
        double hvid = 0;
        // The same fallback for an HVID kept as text: a Null, or text HvidFromText cannot read,
        // loads as 11.8.
        const bool ok = !v.isNull() && v.isValid() && HvidFromText(v.toString().toStdString(), hvid) && hvid > 0;
        *static_cast<double*>(c.In(p)) = ok ? hvid : DefaultHvid;
        break;
    }
    }
}

// Reads one eye's exams; false on a failed query.
bool LoadEye(PatientRecord& p, bool left, QString& error)
{
    const QString eye = left ? "L" : "R";
    QSqlQuery count(DBConnection());
    count.prepare("SELECT Count(*) AS itemcount FROM Exam WHERE eye = ? AND PatientID = ?");
    count.addBindValue(eye);
    count.addBindValue(p.id);
    if (!count.exec() || !count.next()) {
        error = InWords(count.lastError());
        return false;
    }
    int32_t& examCount = left ? p.LeftExamCount : p.RightExamCount;
    int32_t& current = left ? p.CurrentLeftExam : p.CurrentRightExam;
    OneBasedList<ExamRecord>& exams = left ? p.LeftExams : p.RightExams;
    examCount = count.value(0).toInt();
    exams.Clear();
    // current is the one-based position of the exam with the latest date; it stays 0 when no
    // exam's date compares above Date::NotGiven().
    current = 0;
    Date latest = Date::NotGiven();

    QSqlQuery q(DBConnection());
    q.prepare("SELECT * FROM Exam WHERE eye = ? AND PatientID = ? ORDER BY id");
    q.addBindValue(eye);
    q.addBindValue(p.id);
    if (!q.exec()) {
        error = InWords(q.lastError());
        return false;
    }
    int n = 0;
    while (q.next()) {
        ++n;
        const QSqlRecord row = q.record();
        ExamRecord e = ExamFromRow(row);
        e.StoredStamp = RowStamp(row);
        e.IsLeftEye = left;
        // Only a strictly later date moves current, so among equal dates the first by id wins.
        // Dates 3, 5, 5 give current 2.
        if (e.date > latest) {
            latest = e.date;
            current = n;
        }
        QSqlQuery lenses(DBConnection());
        // Lens references come newest fitting first, with ties broken by the higher id.
        lenses.prepare("SELECT id, ExamID FROM Lens WHERE ExamID = ? ORDER BY date_fitted DESC, id DESC");
        lenses.addBindValue(e.id);
        if (!lenses.exec()) {
            error = InWords(lenses.lastError());
            return false;
        }
        while (lenses.next()) {
            LensRef ref;
            ReadColumnValue(lenses.value(0), ColumnKind::Long, 0, &ref.LensID);
            ReadColumnValue(lenses.value(1), ColumnKind::Long, 0, &ref.ExamID);
            ref.LensKey = std::to_string(ref.LensID);
            e.LensRefs.Add(ref);
        }
        e.LensCount = e.LensRefs.Count();
        exams.Add(e);
    }
    return true;
}

// True when every exam of the record that has a row is still that patient's: a record
// kept while another database file was opened must not take over exams there.
bool ExamRowsBelongTo(const PatientRecord& patient, int32_t rowId, QString& error)
{
    for (const OneBasedList<ExamRecord>* list : {&patient.LeftExams, &patient.RightExams}) {
        for (const ExamRecord& exam : *list) {
            // An exam with id 0 has not been inserted yet, so it has no row to check.
            if (exam.id == 0)
                continue;
            QSqlQuery q(DBConnection());
            q.prepare("SELECT PatientID FROM Exam WHERE id = ?");
            q.addBindValue(exam.id);
            if (!q.exec()) {
                error = InWords(q.lastError());
                return false;
            }
            // A missing row is accepted. A row of another patient gives false with error left
            // empty, which the caller reports as a taken-over exam.
            if (q.next() && q.value(0).toInt() != rowId)
                return false;
        }
    }
    return true;
}

QString PatientUpdateSql()
{
    QStringList sets;
    for (const PatientColumn& pc : PatientColumns())
        sets << Ident(pc.column.name) + " = ?";
    // SET names follow PatientColumns, the same order SavePatient binds in, and the id is bound
    // last for the WHERE.
    return "UPDATE Patient SET " + sets.join(", ") + " WHERE id = ?";
}

void BindExam(QSqlQuery& q, const ExamRecord& e)
{
    for (const auto& c : ExamColumns())
        q.addBindValue(ColumnValue(c.kind, c.width, c.In(e)));
    // eye is bound after every ExamColumns value, matching the name list SaveExam builds with eye
    // last.
    q.addBindValue(e.IsLeftEye ? "L" : "R");
}
} // namespace

namespace
{
// The patient's number and source id, so that the row is found under its new name.
bool RenamePatientRow(int32_t rowId, const std::string& newPatientID)
{
    QSqlQuery q(DBConnection());
    // Both columns get the new number because SaveToRow finds a patient by either of them.
    q.prepare("UPDATE Patient SET strPatientID = ?, sourceid = ? WHERE id = ?");
    q.addBindValue(Q(newPatientID));
    q.addBindValue(Q(newPatientID));
    q.addBindValue(rowId);
    if (!q.exec()) {
        saveError = q.lastError();
        return false;
    }
    // When no row has that id, this returns false without setting saveError.
    return q.numRowsAffected() == 1;
}

bool SaveToRow(PatientRecord& patient, bool refreshNode, const std::string* newPatientID);
} // namespace

bool LoadPatient(PatientRecord& patient)
{
    QSqlRecord row;
    QString error;
    if (!RowById("Patient", patient.id, row, error)) {
        if (!error.isEmpty())
            ShowDatabaseError("The patient could not be read.", error);
        return false;
    }
    // The record is built in a copy and moved in only at the end, so a failed eye query leaves the
    // caller's record as it was.
    PatientRecord p = patient;
    ClearPatient(p);
    // id and StoredStamp are set before the eyes are read because LoadEye queries by p.id.
    ReadColumnValue(row.value("id"), ColumnKind::Long, 0, &p.id);
    p.StoredStamp = RowStamp(row);
    if (!LoadEye(p, true, error) || !LoadEye(p, false, error)) {
        ShowDatabaseError("The patient could not be read.", error);
        return false;
    }
    for (const PatientColumn& pc : PatientColumns())
        ReadPatientColumn(row, pc, p);
    // lt_va_notes is emptied after the columns are read, whatever the row held.
    p.lt_va_notes.clear();
    patient = std::move(p);
    return true;
}

bool SaveExam(ExamRecord& exam)
{
    QStringList names;
    for (const auto& c : ExamColumns())
        names << Ident(c.name);
    names << Ident("eye");
    QSqlQuery q(DBConnection());
    // The name list ends with eye, so the SET list and BindExam's values line up one to one,
    // followed by the id.
    if (exam.id != 0) {
        q.prepare("UPDATE Exam SET " + names.join(" = ?, ") + " = ? WHERE id = ?");
        BindExam(q, exam);
        q.addBindValue(exam.id);
        // A row deleted meanwhile stays deleted: nothing to write.
        if (q.exec())
            return true;
        saveError = q.lastError();
        return false;
    }
    q.prepare("INSERT INTO Exam (" + names.join(", ") + ") VALUES (" + QStringList(names.size(), "?").join(", ") +
              ")");
    BindExam(q, exam);
    if (!q.exec()) {
        saveError = q.lastError();
        return false;
    }
    // The new id goes only into the record passed in. SavePatient passes a copy, and the reload
    // after a successful save brings the id back.
    exam.id = q.lastInsertId().toInt();
    return true;
}

bool SavePatient(const PatientRecord& patient)
{
    QSqlQuery q(DBConnection());
    q.prepare(PatientUpdateSql());
    for (const PatientColumn& pc : PatientColumns()) {
        const Column<PatientRecord>& c = pc.column;
        // An HVID kept as text is written back through HvidToText; every other column is written
        // by its kind.
        if (pc.rule == PatientLoadRule::HvidFromText)
            q.addBindValue(Q(HvidToText(*static_cast<const double*>(c.In(patient)))));
        else
            q.addBindValue(ColumnValue(c.kind, c.width, c.In(patient)));
    }
    q.addBindValue(patient.id);
    if (!q.exec()) {
        saveError = q.lastError();
        return false;
    }
    // Zero rows updated means the patient row is gone; the error is made here so the caller has a
    // reason to show.
    if (q.numRowsAffected() != 1) {
        saveError = QSqlError({}, "The patient's row is no longer in the database.");
        return false;
    }
    for (const OneBasedList<ExamRecord>* list : {&patient.LeftExams, &patient.RightExams}) {
        for (const ExamRecord& exam : *list) {
            // Each exam is saved through a copy carrying this patient's id, so every exam of the
            // record is written under this patient.
            ExamRecord copy = exam;
            copy.PatientID = patient.id;
            if (!SaveExam(copy))
                return false;
        }
    }
    return true;
}

QSqlError LastSaveError()
{
    return saveError;
}

bool SaveRefusedAsStale()
{
    return refusedAsStale;
}

bool DBSave(PatientRecord& patient, bool refreshNode)
{
    return SaveToRow(patient, refreshNode, nullptr);
}

bool DBSaveRenamed(PatientRecord& patient, const std::string& newPatientID, bool refreshNode)
{
    return SaveToRow(patient, refreshNode, &newPatientID);
}

namespace
{
// True when the stored row of a loaded record is no longer the one it was loaded from; a
// missing row counts as unchanged (a deleted exam is simply not written again).
bool RowChanged(const char* table, int32_t id, uint64_t stamp, bool& changed, QSqlError& error)
{
    // A stamp of 0 marks a record not loaded from a row, and an id of 0 one with no row yet;
    // neither is compared.
    changed = false;
    if (stamp == 0 || id == 0)
        return true;
    QSqlQuery q(DBConnection());
    q.prepare(QString("SELECT * FROM ") + table + " WHERE id = ?");
    q.addBindValue(id);
    if (!q.exec()) {
        error = q.lastError();
        return false;
    }
    // A row that has vanished leaves changed false.
    changed = q.next() && RowStamp(q.record()) != stamp;
    return true;
}

// Compared inside the save's transaction, so nothing can change in between.
bool ChangedSinceLoaded(const PatientRecord& patient, int32_t rowId, bool& changed, QSqlError& error)
{
    // Exams are compared only until one change is found; a query failure returns false at once.
    if (patient.id == rowId && !RowChanged("Patient", rowId, patient.StoredStamp, changed, error))
        return false;
    for (const OneBasedList<ExamRecord>* list : {&patient.LeftExams, &patient.RightExams})
        for (const ExamRecord& exam : *list)
            if (!changed && !RowChanged("Exam", exam.id, exam.StoredStamp, changed, error))
                return false;
    return true;
}

bool SaveToRow(PatientRecord& patient, bool refreshNode, const std::string* newPatientID)
{
    BusyPointer busy; // a statement may wait for another program's lock
    refusedAsStale = false;
    QSqlDatabase db = DBConnection();
    int32_t rowId = 0;
    // The number is compared with blanks trimmed and without regard to case, so " AB12 " matches a
    // stored "ab12".
    const std::string t = SpaceTrimmed(patient.strPatientID);
    if (patient.id != 0) {
        // The record's own row, as long as it still holds this patient's number: a record
        // kept while another database file was opened must not overwrite whoever has its
        // id there.
        QSqlQuery q(db);
        q.prepare("SELECT id FROM Patient WHERE id = ? AND (coalesce(trim(strPatientID), '') = ? COLLATE NOCASE "
                  "OR coalesce(trim(sourceid), '') = ? COLLATE NOCASE)");
        q.addBindValue(patient.id);
        q.addBindValue(Q(t));
        q.addBindValue(Q(t));
        if (!q.exec()) {
            ShowDatabaseError("The patient could not be saved.", InWords(q.lastError()));
            return false;
        }
        if (!q.next()) {
            ShowMessage("This patient is no longer in the database and cannot be saved.");
            return false;
        }
        rowId = patient.id;
    } else {
        QSqlQuery q(db);
        // With no id, the save goes to the lowest-id row holding this number in either column.
        q.prepare("SELECT id FROM Patient WHERE trim(strPatientID) = ? COLLATE NOCASE "
                  "OR trim(sourceid) = ? COLLATE NOCASE ORDER BY id");
        q.addBindValue(Q(t));
        q.addBindValue(Q(t));
        if (!q.exec()) {
            ShowDatabaseError("The patient could not be saved.", InWords(q.lastError()));
            return false;
        }
        // An empty number is refused even when a row matched, with the same message as no match.
        if (t.empty() || !q.next()) {
            ShowMessage("strPatientID is not filled in in DBSave", ProgramTitle, MsgIcon::None);
            return false;
        }
        rowId = q.value(0).toInt();
    }

    // Writes go from this copy. The caller's record changes only through the reload after a stale
    // refusal or after a success.
    PatientRecord saving = patient;
    saving.id = rowId;
    // With a rename, the new number also goes into the copy, so SavePatient writes it again after
    // RenamePatientRow.
    if (newPatientID)
        saving.strPatientID = *newPatientID;
    // Inside a scoped transaction the writes join it, and its owner rolls back on failure.
    ScopedTransaction transaction;
    auto rollback = [&] { transaction.Rollback(); };
    if (!transaction.Begun()) {
        ShowDatabaseError("The patient could not be saved.", InWords(transaction.Error()));
        return false;
    }
    bool stale = false;
    QSqlError staleError;
    if (!ChangedSinceLoaded(saving, rowId, stale, staleError)) {
        rollback();
        ShowDatabaseError("The patient could not be saved.", InWords(staleError));
        return false;
    }
    if (stale) {
        rollback();
        refusedAsStale = true;
        ShowMessage("This patient was changed by another program since it was shown here. Nothing was saved; the "
                    "patient is shown again as it is stored now.");
        // The caller's record is replaced by the stored one only when the reload works; otherwise
        // it stays as it was.
        PatientRecord reloaded = patient;
        reloaded.id = rowId;
        if (LoadPatient(reloaded))
            patient = std::move(reloaded);
        return false;
    }
    QString examError;
    if (!ExamRowsBelongTo(saving, rowId, examError)) {
        rollback();
        if (examError.isEmpty())
            ShowMessage("An exam of this patient now belongs to another patient in the database. The patient "
                        "cannot be saved.");
        else
            ShowDatabaseError("The patient could not be saved.", examError);
        return false;
    }
    // Cleared so that a failure without a statement error, such as a rename whose row is gone or a
    // failed commit, falls back to the transaction's error.
    saveError = QSqlError();
    // The rename runs first, then the patient and exam writes, then the commit; the first false
    // skips the rest.
    if ((newPatientID && !RenamePatientRow(rowId, *newPatientID)) || !SavePatient(saving) ||
        !transaction.Commit()) {
        // The failing statement's reason, not the rollback's.
        const QString reason = InWords(saveError.isValid() ? saveError : transaction.Error());
        rollback();
        ShowDatabaseError("The patient could not be saved.", reason);
        // Runs after the rollback, so the delete is not part of the failed transaction.
        ForgetAddedPatient(rowId);
        return false;
    }
    addedUnsaved.erase(rowId);
    patient.id = rowId;
    // The reload picks up new exam ids and fresh stamps, so the next save compares against what
    // was just written.
    LoadPatient(patient);
    if (refreshNode) {
        QSqlRecord row;
        QString error;
        if (RowById("Patient", rowId, row, error))
            TreeSync().RefreshPatientNode(row);
    }
    return true;
}
} // namespace

PatientLookup FindPatientBySourceId(const std::string& sourceId, PatientRecord& patient)
{
    // An empty source id never matches, and no query is run.
    if (sourceId.empty())
        return PatientLookup::NotFound;
    QSqlQuery q(DBConnection());
    // The match is exact and untrimmed; with duplicates, the lowest id wins.
    q.prepare("SELECT id FROM Patient WHERE sourceid = ? ORDER BY id");
    q.addBindValue(Q(sourceId));
    if (!q.exec()) {
        ShowDatabaseError("The patient could not be found.", InWords(q.lastError()));
        return PatientLookup::Failed;
    }
    if (!q.next())
        return PatientLookup::NotFound;
    PatientRecord found = patient;
    found.id = q.value(0).toInt();
    // Found is returned even if the load fails. In that case LoadPatient has already shown the
    // error, and patient is left as it was.
    if (LoadPatient(found))
        patient = std::move(found);
    return PatientLookup::Found;
}

bool FindOrAddPatient(std::string& sourceId, PatientRecord& patient, int32_t opticianId)
{
    switch (FindPatientBySourceId(sourceId, patient)) {
    case PatientLookup::Found:
        return true;
    case PatientLookup::Failed:
        return false;
    case PatientLookup::NotFound:
        break;
    }
    QSqlDatabase db = DBConnection();
    // An empty source id gets a generated one, which is stored in both strPatientID and sourceid.
    const std::string id = sourceId.empty() ? GeneratedPatientID() : sourceId;

    ScopedTransaction transaction;
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO Patient (strPatientID, sourceid, opticianid) VALUES (?, ?, ?)");
    insert.addBindValue(Q(id));
    insert.addBindValue(Q(id));
    insert.addBindValue(opticianId);
    if (!transaction.Begun() || !insert.exec() || !transaction.Commit()) {
        // The reported error is from the first step that failed: beginning the transaction, the
        // insert, or else the commit.
        const QSqlError failure = !transaction.Begun() ? transaction.Error()
                                  : insert.lastError().isValid() ? insert.lastError()
                                                                 : transaction.Error();
        transaction.Rollback();
        ShowDatabaseError("The patient could not be added.", InWords(failure));
        return false;
    }
    // The caller's source id becomes the one stored, whether it was given or generated.
    sourceId = id;
    // Tracked so that a failed first save removes this still-empty row again.
    addedUnsaved.insert(insert.lastInsertId().toInt());
    QSqlRecord row;
    QString error;
    if (!RowById("Patient", insert.lastInsertId().toInt(), row, error))
        return false;
    TreeSync().AddPatientNode(row, true, false);
    PatientRecord added = patient;
    added.id = row.value("id").toInt();
    if (LoadPatient(added))
        patient = std::move(added);
    return false;
}
