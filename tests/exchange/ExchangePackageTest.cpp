#include "FakeUi.h"
#include "TempProgramFolder.h"

#include "catalogue/ProgramFolder.h"
#include "common/Preferences.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "exchange/ExchangePackage.h"
#include "exchange/ExchangeXml.h"
#include "exchange/Scrambler.h"
#include "exchange/frmEmailSelectData.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <pugixml.hpp>
#include <zip.h>

#include <gtest/gtest.h>

namespace {

ExamRecord Exam(const char* topographer, const char* file, bool left, double flat)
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
class ExchangePackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_folder.Point();
        ResetWorkingState();
        ResetPreferences();
        ASSERT_TRUE(SetUpProgramFolder(CORVIA_DEFAULTS_DIR));
        QString path;
        ASSERT_TRUE(OpenDBAccess2000(path));
        std::string id = "EX-1";
        PatientRecord& p = CurrentPatient;
        FindOrAddPatient(id, p, 0);
        p.FirstName = "Ann";
        p.LastName = "O'Brien";
        p.Notes = "Dry eyes & 50% tear film";
        p.rt_sph_pwr = -2.25;
        p.lt_cyl_pwr = -0.5;
        p.rt_hvid = 11.8;
        p.lt_hvid = 11.6;
        Date::Make(1980, 2, 1, 0, 0, 0, p.DOB);
        p.RightExams.Add(Exam("Medmont", "m1.mxf", false, 7.8));
        p.LeftExams.Add(Exam("Keratron", "K1", true, 7.7));
        p.LeftExams.Add(Exam("Manual", "", true, 7.9));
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
        LensRecord b = a;
        b.id = 0;
        b.design_id = 73;
        b.cyl_power = -1;
        ASSERT_TRUE(SaveExamLens(p.LeftExams(1), b));
        ASSERT_TRUE(LoadPatient(p));
        const QDir dir(QString::fromStdString(ExamFilesDir));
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
        CloseDatabase();
        ResetWorkingState();
        ResetPreferences();
        m_folder.Restore();
    }

    QString Home() const { return m_folder.Home(); }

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

    FakeUi ui;

private:
    TempProgramFolder m_folder;
};

TEST_F(ExchangePackageTest, DocumentRoundTripsThePatientExamsAndLenses)
{
    const std::string bytes = ExchangeDocument(CurrentPatient);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
    const pugi::xml_node patient = doc.child("patient");
    PatientRecord p;
    std::string error;
    ASSERT_TRUE(ReadPatientNode(p, patient, error)) << error;
    EXPECT_EQ(p.FirstName, "Ann");
    EXPECT_EQ(p.LastName.rfind("O'Brien ", 0), 0u);
    EXPECT_EQ(p.Notes, "Dry eyes & 50% tear film");
    EXPECT_EQ(p.rt_sph_pwr, -2.25);
    EXPECT_EQ(p.lt_cyl_pwr, -0.5);
    EXPECT_EQ(p.lt_hvid, 11.6);
    EXPECT_EQ(p.DOB, CurrentPatient.DOB);

    std::vector<ExamRecord> exams;
    std::vector<LensRecord> lenses;
    for (pugi::xml_node e = patient.child("exam"); e; e = e.next_sibling("exam")) {
        ExamRecord x;
        ASSERT_TRUE(ReadExamNode(x, e, error)) << error;
        exams.push_back(x);
        for (pugi::xml_node l = e.child("lens"); l; l = l.next_sibling("lens")) {
            LensRecord lens;
            ASSERT_TRUE(ReadLensNode(lens, l, error)) << error;
            lenses.push_back(lens);
        }
    }
    // Exams come in the database's row order: the left list was stored first.
    ASSERT_EQ(exams.size(), 3u);
    EXPECT_EQ(exams[0].FileName, "K1");
    EXPECT_TRUE(exams[0].IsLeftEye);
    EXPECT_EQ(exams[0].R0Flat, 7.7);
    EXPECT_EQ(exams[1].Topographer, "Manual");
    EXPECT_EQ(exams[2].Topographer, "Medmont");
    EXPECT_FALSE(exams[2].IsLeftEye);
    EXPECT_EQ(exams[2].R0Flat, 7.8);
    EXPECT_EQ(exams[2].date, CurrentPatient.RightExams(1).date);
    ASSERT_EQ(lenses.size(), 2u);
    EXPECT_EQ(lenses[0].design_id, 73);
    EXPECT_EQ(lenses[0].cyl_power, 0); // not carried
    EXPECT_EQ(lenses[1].design_id, 400);
    EXPECT_EQ(lenses[1].back_surface.d(2), 9.6);
    EXPECT_EQ(lenses[1].comments.Trimmed(), "fits <well>");
}

TEST_F(ExchangePackageTest, PackageHoldsTheBinThenEachExamsFilesInOrder)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
    EXPECT_EQ(Entries(zip), (std::vector<std::string>{"emailexport.bin", "K1.ALB", "K1.TLB", "K1.XLB", "K1.ZLB",
                                                      "K1.PUP", "m1.mxf"}));
    EXPECT_TRUE(ui.messages.empty());
    // Two packages leave one bin and no xml; the bin unscrambles to the document.
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
    const QDir out(Home() + "/XMLExport");
    EXPECT_EQ(out.entryList(QDir::Files), QStringList{"emailexport.bin"});
    const std::string plain = (Home() + "/plain.xml").toStdString();
    ASSERT_TRUE(UnscrambleFile(out.filePath("emailexport.bin").toStdString(), plain));
    QFile f(QString::fromStdString(plain));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), ExchangeDocument(CurrentPatient));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(zip + ".part")));
}

TEST_F(ExchangePackageTest, MissingKeratronFileEndsThatExamsFilesWithOneMessage)
{
    QFile::remove(QDir(QString::fromStdString(ExamFilesDir)).filePath("K1.TLB"));
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
    EXPECT_EQ(Entries(zip), (std::vector<std::string>{"emailexport.bin", "K1.ALB", "m1.mxf"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("K1.TLB - Email will contain insufficient data"), std::string::npos);
}

TEST_F(ExchangePackageTest, DefaultPackageNameUsesNoacForShortAccounts)
{
    EXPECT_EQ(DefaultPackageName("AB12 ", " Smith"), "AB12_Smith.ZIP");
    EXPECT_EQ(DefaultPackageName("A", "Smith"), "NOAC_Smith.ZIP");
    EXPECT_EQ(DefaultPackageName("", "Smith"), "NOAC_Smith.ZIP");
    EXPECT_EQ(DefaultPackageName("AB", "../x"), "AB_.._x.ZIP");
}

TEST_F(ExchangePackageTest, WindowMakesThePackageWhereTheUserChose)
{
    frmEmailSelectData w;
    EXPECT_EQ(w.windowTitle(), "Clinical Support");
    const QString zip = Home() + "/chosen.zip";
    ui.paths = {zip.toStdString()};
    w.cmdAttachment->click();
    EXPECT_TRUE(QFile::exists(zip));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "ZIP file successfully created");
    w.cmdAttachment->click(); // cancelled: nothing shown
    EXPECT_EQ(ui.messages.size(), 1u);
    QDir().mkpath(CORVIA_ARTEFACT_DIR);
    w.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/exchange-window.png"));
}

} // namespace
