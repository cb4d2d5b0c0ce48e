/*
 * Moves Lens rows to and from LensRecord using the column list LensColumns, and adds the material
 * lookup, exam check and tree update that loads, saves and copies need. LoadLens and CopyLens
 * build on ReadLensRow, while SaveExamLens and CopyLens build on SaveLens. Saves run in a
 * ScopedTransaction, and SaveExamLens opens one around SaveLens's, so the exam check and the write
 * commit together.
 */
#include "database/LensStore.h"

#include "common/Date.h"
#include "common/FixedText.h"
#include "common/UiServices.h"
#include "database/Columns.h"
#include "database/DatabaseFile.h"
#include "catalogue/MaterialStore.h"
#include "database/PatientTreeSync.h"
#include "database/ScopedTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace
{
// Every column but id, in table order, as quoted names.
QStringList WrittenColumns()
{
    QStringList names;
    for (const auto& c : LensColumns())
        if (c.name != "id")
            names << '"' + QString::fromStdString(c.name) + '"';
    return names;
}

// WrittenColumns and BindLens walk LensColumns in the same order and both skip id, so the n-th
// quoted name always meets the n-th bound value.
void BindLens(QSqlQuery& q, const LensRecord& lens)
{
    for (const auto& c : LensColumns())
        if (c.name != "id")
            q.addBindValue(ColumnValue(c.kind, c.width, c.In(lens)));
}
} // namespace

bool ReadLensRow(int32_t lensId, LensRecord& lens)
{
    QSqlQuery q(DBConnection());
    q.prepare("SELECT * FROM Lens WHERE id = ?");
    q.addBindValue(lensId);
    if (!q.exec()) {
        ShowDatabaseError("The lens could not be read.", InWords(q.lastError()));
        return false;
    }
    if (!q.next())
        return false;
    const QSqlRecord row = q.record();
    LensRecord read{};
    for (const auto& c : LensColumns()) {
        // A column the select did not return leaves its member at the cleared value of read.
        const int i = row.indexOf(QString::fromStdString(c.name));
        if (i >= 0)
            ReadColumnValue(row.value(i), c.kind, c.width, c.In(read));
    }
    lens = read;
    return true;
}

bool LoadLens(int32_t lensId, LensRecord& lens)
{
    LensRecord read{};
    if (!ReadLensRow(lensId, read))
        return false;
    if (read.is_rigid_lens) {
        // The fallback tint is set only when the named material was found; mat_id keeps the stored
        // number either way.
        if (!DBFindRigidMatByID(read.mat_id, read.rigid_material) &&
            TryFindRigidMatByName("Brevan RV", read.rigid_material))
            read.tint = "Blue";
    } else {
        DBFindSoftMatByID(read.mat_id, read.soft_material);
    }
    lens = read;
    return true;
}

bool SaveLens(LensRecord& lens)
{
    ScopedTransaction transaction;
    if (!transaction.Begun()) {
        ShowDatabaseError("The lens could not be saved.", InWords(transaction.Error()));
        return false;
    }
    const QStringList names = WrittenColumns();
    QSqlQuery q(DBConnection());
    auto failed = [&](const QSqlError& error) {
        transaction.Rollback();
        ShowDatabaseError("The lens could not be saved.", InWords(error));
        return false;
    };
    bool written = false;
    if (lens.id != 0) {
        q.prepare("UPDATE Lens SET " + names.join(" = ?, ") + " = ? WHERE id = ?");
        BindLens(q, lens);
        q.addBindValue(lens.id);
        if (!q.exec())
            return failed(q.lastError());
        // Zero rows updated means the row was deleted meanwhile; the insert below then gives the
        // lens a new id instead.
        written = q.numRowsAffected() == 1;
    }
    // A new lens, or one whose row is gone: a new row, never the old id again.
    int32_t newId = 0;
    if (!written) {
        q.prepare("INSERT INTO Lens (" + names.join(", ") + ") VALUES (" +
                  QStringList(names.size(), "?").join(", ") + ")");
        BindLens(q, lens);
        if (!q.exec())
            return failed(q.lastError());
        newId = q.lastInsertId().toInt();
    }
    // Ends the statement before the commit, so the query holds no result when the transaction
    // commits.
    q.finish();
    if (!transaction.Commit())
        return failed(transaction.Error());
    // The id changes only after a successful commit, so a rolled-back insert leaves the caller's
    // lens as it was.
    if (newId != 0)
        lens.id = newId;
    return true;
}

bool SaveExamLens(const ExamRecord& exam, LensRecord& lens)
{
    // The exam is looked up and the lens written in one transaction, so the exam cannot go
    // in between.
    ScopedTransaction transaction;
    if (!transaction.Begun()) {
        ShowDatabaseError("The lens could not be saved.", InWords(transaction.Error()));
        return false;
    }
    // A lens under an exam that is gone (deleted, or of another database file) would be
    // stored where nothing ever shows it.
    QSqlQuery q(DBConnection());
    // coalesce lets a Null stored strExamID match an exam whose strExamID is empty.
    q.prepare("SELECT id FROM Exam WHERE id = ? AND coalesce(strExamID, '') = ?");
    q.addBindValue(exam.id);
    q.addBindValue(QString::fromStdString(exam.strExamID));
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        transaction.Rollback();
        ShowDatabaseError("The lens could not be saved.", InWords(error));
        return false;
    }
    if (!q.next()) {
        transaction.Rollback();
        ShowMessage("The lens could not be saved: its exam is no longer in the database.");
        return false;
    }
    q.finish();
    // SaveLens writes into this copy, so a refused or failed save leaves the caller's lens
    // untouched.
    LensRecord saving = lens;
    saving.ExamID = exam.id;
    if (!SaveLens(saving)) // told
        return false;
    if (!transaction.Commit()) {
        ShowDatabaseError("The lens could not be saved.", InWords(transaction.Error()));
        return false;
    }
    lens = saving;
    return true;
}

bool CopyLens(int32_t patientId, int32_t lensId)
{
    LensRecord copy{};
    if (!LoadLens(lensId, copy))
        return false;
    const Date oldDate = copy.date_fitted;
    copy.id = 0;
    // blend_descript is replaced, not added to: the loaded text is dropped in favour of the copy
    // mark and the old fitting date.
    copy.blend_descript = TrimBlanks(" / COPY " + DateText(oldDate));
    copy.date_fitted = Date::Now();
    if (!SaveLens(copy))
        return false;

    // The row is read back by the id SaveLens set; if this read fails, the copy stays stored
    // without a tree node and true is still returned.
    QSqlQuery q(DBConnection());
    q.prepare("SELECT * FROM Lens WHERE id = ?");
    q.addBindValue(copy.id);
    if (q.exec() && q.next())
        TreeSync().AddCopiedLensNode(patientId, q.record());
    return true;
}
