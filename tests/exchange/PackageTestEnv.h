/*
 * Provides shared fixtures for exchange-package tests. Exam builds one exam record, and
 * ExchangePackageTest seeds a database with one patient, two lenses and the exam files on disk.
 * ImportTest adds helpers that pack that patient, switch to a second database, run an importer as
 * a child program, and write or read zip entries. SetUp order matters: the patient is saved before
 * lenses attach to its exams, then reloaded so the record in memory matches the rows. ui.messages
 * is cleared at the end of setup so tests count only their own warnings.
 */
#pragma once

#include "ChildPrograms.h"
#include "DefaultsFolderTest.h"

#include "common/Date.h"
#include "common/Preferences.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "exchange/ExchangePackage.h"
#include "exchange/OpticianImport.h"
#include "exchange/Scrambler.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <zip.h>

#include <cstdio>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// R0Steep is always 0.2 below the flat radius, so 7.8 gives 7.6. The axis, shape factor and date
// are fixed for every exam.
inline ExamRecord Exam(const char* topographer, const char* file, bool left, double flat)
{
    ExamRecord e;
    e.Topographer = topographer;
    e.FileName = file;
    e.IsLeftEye = left;
    e.R0Flat = flat;
    e.R0Steep = flat - 0.2;
    e.PFlat = 0.8;
    e.FlatAxis = 175;
    Date::Make(2026, 3, 5, 9, 30, 0, e.date);
    return e;
}

// A patient with a Medmont exam (right), a Keratron exam (left) and a typed exam (left),
// lenses on the first two, and the exam files in the exam-file folder.
class ExchangePackageTest : public DefaultsFolderTest
{
protected:
    void SetUp() override
    {
        ResetPreferences();
        DefaultsFolderTest::SetUp();
        QString path;
        ASSERT_TRUE(OpenDBAccess2000(path));
        std::string id = "EX-1";
        PatientRecord& p = CurrentPatient;
        // The fields are set on CurrentPatient through the reference p, so the save, the lens
        // calls and MakeExportZip all see the same record.
        FindOrAddPatient(id, p, 0);
        p.FirstName = "Ann";
        p.LastName = "O'Brien";
        // The name and notes carry an apostrophe, '&' and '%' through the package.
        p.Notes = "Dry eyes & 50% tear film";
        p.rt_sph_pwr = -2.25;
        p.lt_cyl_pwr = -0.5;
        p.rt_hvid = 11.8;
        p.lt_hvid = 11.6;
        Date::Make(1980, 2, 1, 0, 0, 0, p.DOB);
        p.RightExams.Add(Exam("Medmont", "m1.mxf", false, 7.8));
        p.LeftExams.Add(Exam("Keratron", "K1", true, 7.7));
        p.LeftExams.Add(Exam("Manual", "", true, 7.9));
        // The counts are set by hand to match the Add calls above: one right exam, two left.
        p.RightExamCount = 1;
        p.LeftExamCount = 2;
        ASSERT_TRUE(DBSave(p, false));
        LensRecord a;
        a.design_id = 400;
        a.design = "Velora";
        a.is_rigid_lens = true;
        a.back_surface.n = 2;
        a.back_surface.r(1) = 7.85;
        a.back_surface.d(2) = 9.6;
        a.bvp = -3.25;
        a.tc = 0.18;
        a.comments = "fits <well>";
        ASSERT_TRUE(SaveExamLens(p.RightExams(1), a));
        // b copies a, but its id is reset to 0 before design and cylinder change and it is saved
        // against the left Keratron exam.
        LensRecord b = a;
        b.id = 0;
        b.design_id = 73;
        b.cyl_power = -1;
        ASSERT_TRUE(SaveExamLens(p.LeftExams(1), b));
        // The record is reloaded after the lens saves so it reflects the stored rows.
        ASSERT_TRUE(LoadPatient(p));
        const QDir dir(QString::fromStdString(ExamFilesDir));
        // There is one Medmont file and five Keratron files sharing the stem K1. Each holds "data
        // of " plus its own name, so package entries can be matched by content.
        for (const char* f : {"m1.mxf", "K1.ALB", "K1.TLB", "K1.XLB", "K1.ZLB", "K1.PUP"}) {
            QFile file(dir.filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("data of ") + f);
        }
        UserDetails.AccountNumber = "AB12";
        ui.messages.clear();
    }
    void TearDown() override
    {
        DefaultsFolderTest::TearDown();
        // Preferences are reset again after the folder teardown so no setting carries into the
        // next test.
        ResetPreferences();
    }

    // Lists entry names in the order the zip stores them. A file that cannot be opened gives an
    // empty list instead of failing the test.
    static std::vector<std::string> Entries(const std::string& zipPath)
    {
        std::vector<std::string> names;
        int err = 0;
        zip_t* za = zip_open(zipPath.c_str(), ZIP_RDONLY, &err);
        if (!za)
            return names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
            names.push_back(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
        zip_close(za);
        return names;
    }
};

// A package made from this database imports into a second database as a new patient of an
// optician there.
class ImportTest : public ExchangePackageTest
{
protected:
    // Makes the package here, then opens a fresh database with one optician.
    void PackAndSwitch(const std::string& zip, const char* optician = "Bob's / Optics")
    {
        // The export runs against the first database before it is closed. The new database at
        // Home()/other.mdb then gets one optician, whose id as decimal text becomes m_opticianId.
        ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
        CloseDatabase();
        QString other = Home() + "/other.mdb";
        ASSERT_TRUE(CreateDatabase(other));
        ASSERT_TRUE(OpenDBAccess2000(other));
        QSqlQuery q(DBConnection());
        ASSERT_TRUE(q.prepare("INSERT INTO Optician (name) VALUES (?)"));
        q.addBindValue(QString::fromLatin1(optician));
        ASSERT_TRUE(q.exec());
        m_opticianId = std::to_string(q.lastInsertId().toInt());
        ui.messages.clear();
    }
    // A second program: a child that opens this database afresh and, at the go, imports the
    // package; exit 0 when imported, else 1 after printing its last message.
    pid_t PackageImporter(ChildPrograms& programs, const std::string& zip)
    {
        // The path is captured by value because the first lambda runs in the child, which closes
        // its connection and reopens this same file.
        const QString database = DBConnection().databaseName();
        return programs.Start(
            [database] {
                CloseDatabase();
                QString path = database;
                return OpenDBAccess2000(path);
            },
            [this, zip] {
                // The child exits 0 on a successful import. Otherwise it prints the last UI
                // message, or an empty line, to stderr and exits 1.
                if (ImportOpticianZip(zip, m_opticianId))
                    return 0;
                std::fprintf(stderr, "%s\n", ui.messages.empty() ? "" : ui.messages.back().text.c_str());
                return 1;
            },
            2);
    }
    // This program's exam rows are refused; a trigger of its own connection spares another
    // program's.
    static void RefuseThisProgramsExamRows()
    {
        QSqlQuery refuse(DBConnection());
        // A TEMP trigger exists only on the connection that created it. Inserts into Exam from
        // here abort with 'disk trouble', while the child's own connection inserts normally.
        ASSERT_TRUE(refuse.exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Exam BEGIN SELECT RAISE(ABORT, "
                                "'disk trouble'); END"));
    }
    static int Rows(const char* table)
    {
        QSqlQuery q(DBConnection());
        q.exec(QStringLiteral("SELECT Count(*) FROM ") + table);
        // Returns -1 when the query yields no row, so an error is told apart from an empty table.
        return q.next() ? q.value(0).toInt() : -1;
    }
    // A package of the given entries, stored as they are.
    void WriteZip(const std::string& path, const std::vector<std::pair<std::string, QByteArray>>& entries)
    {
        int err = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        for (const auto& [name, bytes] : entries) {
            // zip_source_buffer with freep 0 neither copies nor frees the bytes, and libzip reads
            // them at zip_close. Each array is therefore kept in m_keep so its data outlives the
            // loop.
            m_keep.push_back(bytes);
            zip_source_t* src = zip_source_buffer(za, m_keep.back().constData(), static_cast<zip_uint64_t>(m_keep.back().size()), 0);
            ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_GUESS), 0) << name;
        }
        ASSERT_EQ(zip_close(za), 0);
    }
    // Every entry of a package, in order (entries of up to 64 kB).
    static std::vector<std::pair<std::string, QByteArray>> ReadZip(const std::string& path)
    {
        std::vector<std::pair<std::string, QByteArray>> entries;
        int err = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
        EXPECT_NE(za, nullptr);
        for (zip_int64_t i = 0; za && i < zip_get_num_entries(za, 0); ++i) {
            zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
            // Each entry is read into a 64 kB buffer and trimmed to the count zip_fread returns. A
            // longer entry keeps only its first 65536 bytes.
            QByteArray bytes(1 << 16, '\0');
            bytes.resize(static_cast<qsizetype>(zip_fread(f, bytes.data(), 1 << 16)));
            zip_fclose(f);
            entries.push_back({zip_get_name(za, static_cast<zip_uint64_t>(i), 0), bytes});
        }
        if (za)
            zip_close(za);
        return entries;
    }
    static QByteArray Unscrambled(const QByteArray& bin)
    {
        // The bytes are copied into the vector form the scrambler takes and back, decoded with
        // ExchangeScrambleKey().
        const std::vector<uint8_t> plain = UnscrambleBytes(std::vector<uint8_t>(bin.begin(), bin.end()), ExchangeScrambleKey());
        return QByteArray(reinterpret_cast<const char*>(plain.data()), static_cast<qsizetype>(plain.size()));
    }
    // Holds the second database's optician id as decimal text, the form ImportOpticianZip and the
    // importer child take. m_keep holds the byte arrays WriteZip hands to libzip.
    std::string m_opticianId;
    std::vector<QByteArray> m_keep;
};
