/*
 * Writes a SQLite database of generated patients at a target path built from a schema. The whole
 * fill runs in one transaction that is rolled back if any insert fails. Each patient gets two
 * exams, right then left a year apart, and a lens on the first exam only. Names, dates and
 * curvatures come from a fixed-seed generator, so the same count repeats the same rows on one
 * standard library.
 */
#include "PatientDatabaseGenerator.h"

#include "common/Date.h"
#include "database/DatabaseFile.h"
#include "database/StoredValues.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <random>

namespace {

const QStringList FirstNames = {"Anna", "Ben", "Chloé", "Dmitri", "Eva", "Farid", "Grace", "Hiroshi", "Ines",
                                "Jonas", "Katarzyna", "Liam", "María", "Noah", "Olivia", "Pádraig", "Qiu",
                                "Rosa", "Søren", "Tomás", "Ursula", "Vikram", "Wen", "Yusuf", "Zoë"};
const QStringList LastNames = {"Andersson", "Berg", "Chen", "Dubois", "Evans", "Fischer", "García", "Hansen",
                               "Ivanova", "Jones", "Kowalski", "López", "Müller", "Nakamura", "O'Brien",
                               "Patel", "Quinn", "Rossi", "Smith", "Taylor", "Ueda", "Virtanen", "Williams",
                               "Xu", "Young", "Zimmermann"};
const QStringList Designs = {"Arcadyne", "Kilbarra CC", "Nimbra", "Velora"};

// Minutes and seconds are always zero. Callers keep days in 1..28, so every month accepts them.
Date DayOf(int year, int month, int day, int hour)
{
    Date d;
    Date::Make(year, month, day, hour, 0, 0, d);
    return d;
}

// On failure the driver's message is copied into error for the caller to report.
bool Exec(QSqlQuery& q, QString& error)
{
    if (q.exec())
        return true;
    error = q.lastError().text();
    return false;
}

bool WriteRows(QSqlDatabase& db, int patients, QString& error)
{
    std::mt19937 gen(20240611u);
    // pick(n) returns a value from 0 to n - 1 inclusive, so n must be at least 1.
    auto pick = [&gen](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
    QSqlQuery patient(db);
    patient.prepare("INSERT INTO Patient (strPatientID, sourceid, firstname, lastname, DOB, PhotoPath) "
                    "VALUES (?, ?, ?, ?, ?, ?)");
    QSqlQuery exam(db);
    // The topographer and both shape factors of 0.8 are fixed in the SQL itself, leaving seven
    // bound values.
    exam.prepare("INSERT INTO Exam (PatientID, eye, strExamID, Topographer, \"date\", R0Flat, R0Steep, PFlat, "
                 "PSteep, FlatAxis) VALUES (?, ?, ?, 'Manual', ?, ?, ?, 0.8, 0.8, ?)");
    QSqlQuery lens(db);
    lens.prepare("INSERT INTO Lens (ExamID, date_fitted, design, blend_descript) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < patients; ++i) {
        const QString first = FirstNames[pick(static_cast<int>(FirstNames.size()))];
        const QString last = LastNames[pick(static_cast<int>(LastNames.size()))];
        // Appending i + 1 keeps the ID unique when names repeat, for example "Ben Xu 3". The same
        // text is bound to both strPatientID and sourceid.
        const QString number = QStringLiteral("%1 %2 %3").arg(first, last).arg(i + 1);
        patient.addBindValue(number);
        patient.addBindValue(number);
        patient.addBindValue(first);
        patient.addBindValue(last);
        // Birth years run from 1940 to 2009.
        patient.addBindValue(DateToStored(DayOf(1940 + pick(70), 1 + pick(12), 1 + pick(28), 0)));
        patient.addBindValue(QStringLiteral("MANUAL"));
        if (!Exec(patient, error))
            return false;
        const QVariant patientId = patient.lastInsertId();
        // Exam years run from 2015 to 2024, and the second exam falls exactly a year after the
        // first at an hour from 9 to 16.
        const int year = 2015 + pick(10);
        const int month = 1 + pick(12);
        const int day = 1 + pick(28);
        for (int e = 0; e < 2; ++e) {
            const Date when = DayOf(year + e, month, day, 9 + pick(8));
            // Flat radius ranges from 7.2 to 8.15 mm in 0.05 steps, with pick 12 giving 7.8. The
            // steep radius is up to 0.25 mm smaller, so it never exceeds the flat one.
            const double flat = 7.2 + 0.05 * pick(20);
            exam.addBindValue(patientId);
            exam.addBindValue(e == 0 ? QStringLiteral("R") : QStringLiteral("L"));
            exam.addBindValue(QStringLiteral("%1-%2").arg(i + 1).arg(e));
            exam.addBindValue(DateToStored(when));
            exam.addBindValue(flat);
            exam.addBindValue(flat - 0.05 * pick(6));
            exam.addBindValue(1 + pick(180));
            if (!Exec(exam, error))
                return false;
            if (e != 0)
                continue;
            // The lens links to the first exam's row and is dated that exam's day at hour 0.
            lens.addBindValue(exam.lastInsertId());
            lens.addBindValue(DateToStored(DayOf(year, month, day, 0)));
            lens.addBindValue(Designs[pick(static_cast<int>(Designs.size()))]);
            lens.addBindValue(pick(3) == 0 ? QStringLiteral("trial") : QString());
            if (!Exec(lens, error))
                return false;
        }
    }
    return true;
}

} // namespace

bool WritePatientDatabase(const QString& schemaPath, const QString& target, int patients, QString& error)
{
    if (!MakeDatabaseFromSchema(schemaPath, target, error))
        return false;
    // The named connection keeps this work apart from any default connection in the process.
    const QString name = QStringLiteral("PatientDatabaseGenerator");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(target);
        if (!db.open()) {
            error = db.lastError().text();
        } else if (!db.transaction()) {
            error = db.lastError().text();
        } else if (!WriteRows(db, patients, error)) {
            // Rolling back discards the rows already written. The error was set inside WriteRows.
            db.rollback();
        } else if (!db.commit()) {
            error = db.lastError().text();
        } else {
            ok = true;
        }
        db.close();
    }
    // The QSqlDatabase handle has gone out of scope by now, so the connection can be removed
    // without a live handle.
    QSqlDatabase::removeDatabase(name);
    return ok;
}
