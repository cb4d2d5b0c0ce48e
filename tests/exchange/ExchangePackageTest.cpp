#include "ChildPrograms.h"
#include "DefaultsFolderTest.h"
#include "FullDisk.h"

#include "common/Preferences.h"
#include "database/DatabaseMaintenance.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "database/PatientTreeSync.h"
#include "exchange/ExchangePackage.h"
#include "exchange/ExchangeXml.h"
#include "exchange/OpticianImport.h"
#include "exchange/Scrambler.h"
#include "exchange/frmEmail.h"
#include "exchange/frmEmailSelectData.h"
#include <QGroupBox>
#include <QCheckBox>
#include "orders/OrderRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <pugixml.hpp>
#include <zip.h>

#include <set>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>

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
        DefaultsFolderTest::TearDown();
        ResetPreferences();
    }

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

// The names made in a folder while it is watched (created or moved in), in order.
class FolderWatch
{
public:
    explicit FolderWatch(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    QStringList Names()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t got = 0;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    m_names << QFile::decodeName(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return m_names;
    }

private:
    int m_fd;
    QStringList m_names;
};

// The plain document is never written, not even for a moment, and no half-made package
// ever has a name, so a kill at any point leaves neither; new files are the user's alone.
TEST_F(ExchangePackageTest, NoPlainDocumentOrPartPackageEverNamedOnDisk)
{
    const QString out = Home() + "/XMLExport";
    QFile::remove(out + "/emailexport.bin");
    FolderWatch watchExport(out);
    FolderWatch watchHome(Home());
    const std::string zip = (Home() + "/AB12_O'Brien.ZIP").toStdString();
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient)); // replacing both files
    const QStringList made = watchExport.Names() + watchHome.Names();
    EXPECT_TRUE(made.filter(".xml").isEmpty()) << made.join(' ').toStdString();
    EXPECT_TRUE(made.filter(".part").isEmpty()) << made.join(' ').toStdString();
    EXPECT_TRUE(made.contains("emailexport.bin"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"emailexport.bin"});
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status((out + "/emailexport.bin").toStdString()).permissions(),
              perms::owner_read | perms::owner_write);
    EXPECT_EQ(std::filesystem::status(zip).permissions(), perms::owner_read | perms::owner_write);
    EXPECT_EQ(Entries(zip).front(), "emailexport.bin");
}

// On a full disk, or one whose few kB left take only a part of the package, the package is
// refused with the reason, through the window the user uses, and the earlier document and
// package keep their bytes.
TEST_F(ExchangePackageTest, APackageThatCannotBeWrittenIsRefusedAndTheOldFilesStay)
{
    const QString out = Home() + "/XMLExport";
    const std::string oldZip = "an earlier package";
    // A scan that does not compress makes a package of more than 64 kB.
    {
        QFile scan(QString::fromStdString(ExamFilesDir) + "/m1.mxf");
        ASSERT_TRUE(scan.open(QIODevice::WriteOnly));
        QRandomGenerator random(3);
        for (int i = 0; i < 16 * 1024; ++i) {
            const quint32 word = random.generate();
            scan.write(reinterpret_cast<const char*>(&word), sizeof word);
        }
    }
    struct Case
    {
        const char* fullFolder; // mounted full, relative to the program folder
        qint64 leaveFree;
        const char* package; // chosen by the user, relative to the program folder
        std::string reason;
        bool documentKept; // false: the document was written, then the package failed
    };
    const std::string cannotWrite = "cannot write " + (Home() + "/full/pkg.zip").toStdString() + ": ";
    const Case cases[] = {
        {"XMLExport", 0, "pkg.zip", "the exchange file could not be written: The disk is full", true},
        {"full", 0, "full/pkg.zip", cannotWrite + "The disk is full", false},
        {"full", 40 * 1024, "full/pkg.zip", cannotWrite + "The disk is full", false},
    };
    for (const Case& c : cases) {
        FullDisk disk(Home() + '/' + c.fullFolder);
        if (!disk.Mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        const QString package = Home() + '/' + c.package;
        for (const QString& path : {out + "/emailexport.bin", package}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(oldZip.c_str());
        }
        ASSERT_TRUE(disk.Fill(c.leaveFree));
        ui.messages.clear();

        frmEmailSelectData w;
        ui.paths = {package.toStdString()};
        w.cmdAttachment->click();
        ASSERT_EQ(ui.messages.size(), 2u) << c.fullFolder << c.leaveFree;
        EXPECT_EQ(ui.messages[0].text, "Failed to create ZIP file to email - error was " + c.reason);
        EXPECT_EQ(ui.messages[1].text, "Error: Couldnt create export file");
        QStringList kept = {package};
        if (c.documentKept)
            kept << out + "/emailexport.bin";
        for (const QString& path : kept) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll().toStdString(), oldZip) << path.toStdString() << c.leaveFree;
        }
    }
}

// A rigid lens whose material has left the catalogue goes out as stored: its tint and
// material id, not the stand-in material the lens page shows.
TEST_F(ExchangePackageTest, ALensGoesOutWithTheTintAndMaterialStoredInItsRow)
{
    QSqlQuery q(DBConnection());
    ASSERT_TRUE(q.exec("UPDATE Lens SET tint = 'Grey', mat_id = 98765 WHERE design_id = 400"));
    LensRecord shown;
    QSqlQuery id(DBConnection());
    ASSERT_TRUE(id.exec("SELECT id FROM Lens WHERE design_id = 400") && id.next());
    ASSERT_TRUE(LoadLens(id.value(0).toInt(), shown));
    ASSERT_EQ(shown.tint.Trimmed(), "Blue"); // the stand-in the editors work with

    const std::string bytes = ExchangeDocument(CurrentPatient);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
    const pugi::xpath_node lens = doc.select_node("//lens[@design_id='400']");
    ASSERT_TRUE(lens);
    EXPECT_EQ(lens.node().attribute("tint").value(), "Grey" + std::string(21, ' ')); // its full width
    EXPECT_STREQ(lens.node().attribute("mat_id").value(), "98765");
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

TEST_F(ExchangePackageTest, ZeissAndTopConStoredFilesArePackedFromTheExamsFolder)
{
    struct Case
    {
        const char* topographer;
        const char* fileName;
        const char* spare1;
        const char* stored; // the file the importer stored, under the exam's folder
    };
    const Case cases[] = {
        {"Zeiss", "Z1.ZEI", "", "Z1.ZEI"},
        {"TopCon", "T1", "", "T1.TCN"},
        {"Medmont", "m2.mxf", "Optics", "Optics/m2.mxf"},
    };
    const QDir dir(QString::fromStdString(ExamFilesDir));
    ASSERT_TRUE(dir.mkpath("Optics"));
    std::vector<std::string> expected = {"emailexport.bin", "K1.ALB", "K1.TLB", "K1.XLB", "K1.ZLB", "K1.PUP", "m1.mxf"};
    for (const Case& c : cases) {
        ExamRecord e = Exam(c.topographer, c.fileName, false, 7.6);
        e.PatientID = CurrentPatient.id;
        e.Spare1 = c.spare1;
        ASSERT_TRUE(SaveExam(e)) << c.topographer;
        QFile file(dir.filePath(c.stored));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.stored);
        expected.push_back(QFileInfo(c.stored).fileName().toStdString());
    }
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
    EXPECT_EQ(Entries(zip), expected);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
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

TEST_F(ExchangePackageTest, ShownLensListsStillPackEveryListedLens)
{
    frmEmailSelectData w;
    EXPECT_TRUE(w.fmEye[0]->isHidden());
    EXPECT_TRUE(w.fmEye[1]->isHidden());
    // One box per lens the exam lists name: the right Velora, the left spherical Rx.
    ASSERT_EQ(w.chkRight.size(), 1u);
    ASSERT_EQ(w.chkLeft.size(), 1u);
    const int32_t rightLens = CurrentPatient.RightExams(1).LensRefs(1).LensID;
    const int32_t leftLens = CurrentPatient.LeftExams(1).LensRefs(1).LensID;
    // A laboratory that shows the lists: ticking and "Clear" work on the boxes, and making
    // the package ticks every box again, so every listed lens goes.
    w.fmEye[0]->setVisible(true);
    w.fmEye[1]->setVisible(true);
    w.chkRight[0]->click();
    w.chkLeft[0]->click();
    EXPECT_TRUE(w.chkRight[0]->isChecked());
    w.Command1[0]->click();
    EXPECT_FALSE(w.chkRight[0]->isChecked());
    EXPECT_TRUE(w.chkLeft[0]->isChecked());
    ui.paths = {(Home() + "/chosen.zip").toStdString()};
    w.cmdAttachment->click();
    EXPECT_TRUE(w.chkRight[0]->isChecked());
    EXPECT_TRUE(w.chkLeft[0]->isChecked());
    EXPECT_EQ(w.BuildLensIdList(), (std::set<int32_t>{rightLens, leftLens}));
    const std::string plain = (Home() + "/plain.xml").toStdString();
    ASSERT_TRUE(UnscrambleFile((Home() + "/XMLExport/emailexport.bin").toStdString(), plain));
    QFile f(QString::fromStdString(plain));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string document = f.readAll().toStdString();
    EXPECT_EQ(document, ExchangeDocument(CurrentPatient));
    EXPECT_NE(document, ExchangeDocument(CurrentPatient, std::set<int32_t>{leftLens}));
}

// The notes stored for the current patient.
std::string StoredNotes()
{
    PatientRecord stored;
    stored.id = CurrentPatient.id;
    return LoadPatient(stored) ? stored.Notes : "<none>";
}

TEST_F(ExchangePackageTest, HiddenEmailPacksTheTypedNotesAndPutsTheNotesBack)
{
    struct Opened
    {
        std::string attachment, status, storedNotes;
    };
    std::vector<Opened> opened;
    const frmEmail::ModalOpen before = frmEmail::SetModalOpen([&](frmEmail& w) {
        opened.push_back({AttachmentPath, w.txtInfo->text().toStdString(), StoredNotes()});
    });
    const std::string notes = CurrentPatient.Notes;
    frmEmailSelectData w;
    EXPECT_FALSE(w.cmdEmail->isVisibleTo(&w) || w.Picture1->isVisibleTo(&w));
    w.txtRtVA->setText(" 9 ");
    w.txtLtRefraction->setText("-2.00/-0.50x180");
    const std::string clinical = "\r\nRIGHT: CURRENT LENS:\r\nVISION: = 6/9\r\nREFRACTION:\r\nOTHER:"
                                 "\r\nLEFT: CURRENT LENS:\r\nVISION: = 6/\r\nREFRACTION:-2.00/-0.50x180\r\nOTHER:\r\n";
    w.cmdEmail->click();
    const std::string zip = (Home() + "/XMLExport/AB12_O'Brien.ZIP").toStdString();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].attachment, zip);
    EXPECT_EQ(opened[0].status, "Attached File - AB12_O'Brien.ZIP");
    EXPECT_EQ(opened[0].storedNotes, notes + clinical);
    // The package carries the typed notes; the patient's notes are back as they were.
    const std::string plain = (Home() + "/plain.xml").toStdString();
    ASSERT_TRUE(UnscrambleFile((Home() + "/XMLExport/emailexport.bin").toStdString(), plain));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(plain.c_str()));
    PatientRecord p;
    std::string error;
    ASSERT_TRUE(ReadPatientNode(p, doc.child("patient"), error)) << error;
    // A reader returns each line break inside an attribute as one blank.
    EXPECT_EQ(QString::fromStdString(p.Notes), QString::fromStdString(notes + clinical).replace("\r\n", " "));
    EXPECT_EQ(CurrentPatient.Notes, notes);
    EXPECT_EQ(StoredNotes(), notes);

    // A package that cannot be made: no e-mail window, no attachment, the notes put back.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(zip)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(zip)));
    ui.messages.clear();
    w.cmdEmail->click();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(AttachmentPath.empty());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Error: Couldnt create export file");
    EXPECT_EQ(StoredNotes(), notes);
    frmEmail::SetModalOpen(before);
}

// A package made from this database imports into a second database as a new patient of an
// optician there.
class ImportTest : public ExchangePackageTest
{
protected:
    // Makes the package here, then opens a fresh database with one optician.
    void PackAndSwitch(const std::string& zip, const char* optician = "Bob's / Optics")
    {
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
    static int Rows(const char* table)
    {
        QSqlQuery q(DBConnection());
        q.exec(QStringLiteral("SELECT Count(*) FROM ") + table);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // A package of the given entries, stored as they are.
    void WriteZip(const std::string& path, const std::vector<std::pair<std::string, QByteArray>>& entries)
    {
        int err = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        for (const auto& [name, bytes] : entries) {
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
        const std::vector<uint8_t> plain = UnscrambleBytes(std::vector<uint8_t>(bin.begin(), bin.end()), ExchangeScrambleKey());
        return QByteArray(reinterpret_cast<const char*>(plain.data()), static_cast<qsizetype>(plain.size()));
    }
    std::string m_opticianId;
    std::vector<QByteArray> m_keep;
};

TEST_F(ImportTest, PackageImportsIntoAnotherDatabaseWithItsExamsLensesAndFiles)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(zip);
    ASSERT_TRUE(ImportOpticianZip(zip, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    EXPECT_TRUE(ui.messages.empty());
    const PatientRecord& p = CurrentPatient;
    EXPECT_EQ(p.FirstName, "Ann");
    EXPECT_EQ(p.LastName.rfind("O'Brien ", 0), 0u);
    EXPECT_EQ(p.RightExams.Count(), 1);
    EXPECT_EQ(p.LeftExams.Count(), 2);
    EXPECT_EQ(p.RightExams(1).R0Flat, 7.8);
    EXPECT_EQ(p.RightExams(1).Spare1, "Bobs  Optics");
    EXPECT_EQ(Rows("Lens"), 2);
    const QDir folder(QString::fromStdString(ExamFilesDir) + "/Bobs  Optics");
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 6);
    QFile m1(folder.filePath("m1.mxf"));
    ASSERT_TRUE(m1.open(QIODevice::ReadOnly));
    EXPECT_EQ(m1.readAll(), "data of m1.mxf");
}

TEST_F(ImportTest, HostilePackagesLeaveDiskAndDatabaseUnchanged)
{
    const std::string good = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(good);
    int err = 0;
    const auto packed = ReadZip(good);
    ASSERT_EQ(packed.at(0).first, "emailexport.bin");
    const QByteArray bin = packed[0].second;
    const QByteArray plain = Unscrambled(bin);
    QByteArray badNumber = plain;
    badNumber.replace("dblR0Flat='7.8'", "dblR0Flat='seven'");
    QByteArray leaving = plain;
    ASSERT_GT(leaving.count("strFileName='m1.mxf'"), 0);
    leaving.replace("strFileName='m1.mxf'", "strFileName='../m1.mxf'");
    std::vector<std::pair<std::string, QByteArray>> many = {{"emailexport.bin", bin}};
    for (int i = 0; i < 2001; ++i)
        many.push_back({"f" + std::to_string(i), "x"});

    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, QByteArray>> entries;
    };
    const std::vector<Case> cases = {
        {"parent folder", {{"emailexport.bin", bin}, {"../x", "x"}}},
        {"absolute", {{"emailexport.bin", bin}, {"/abs", "x"}}},
        {"backslash", {{"emailexport.bin", bin}, {"a\\b", "x"}}},
        {"no patient", {{"emailexport.xml", "<exam />\r\n"}, {"m1.mxf", "x"}}},
        {"bad number", {{"emailexport.xml", badNumber}, {"m1.mxf", "x"}}},
        {"no master", {{"m1.mxf", "x"}}},
        {"file name leaving the folder", {{"emailexport.xml", leaving}, {"m1.mxf", "x"}}},
        {"oversized document", {{"emailexport.xml", QByteArray(33 * 1024 * 1024, ' ') + plain}, {"m1.mxf", "x"}}},
        {"too many entries", many},
    };
    const QString examDir = QString::fromStdString(ExamFilesDir);
    for (const Case& c : cases) {
        const std::string path = (Home() + "/bad.zip").toStdString();
        WriteZip(path, c.entries);
        EXPECT_FALSE(ImportOpticianZip(path, m_opticianId)) << c.what;
        EXPECT_EQ(Rows("Patient"), 0) << c.what;
        EXPECT_EQ(Rows("Exam"), 0) << c.what;
        EXPECT_TRUE(QDir(examDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(Home() + "/x")) << c.what;
    }
    // A link entry.
    {
        const std::string path = (Home() + "/link.zip").toStdString();
        WriteZip(path, {{"emailexport.bin", bin}, {"m1.mxf", "/etc/passwd"}});
        zip_t* z = zip_open(path.c_str(), 0, &err);
        ASSERT_NE(z, nullptr);
        ASSERT_EQ(zip_file_set_external_attributes(z, 1, 0, ZIP_OPSYS_UNIX, (0120777u) << 16), 0);
        ASSERT_EQ(zip_close(z), 0);
        EXPECT_FALSE(ImportOpticianZip(path, m_opticianId));
        EXPECT_EQ(ui.messages.back().text, "Failed to read " + path + ": the entry \"m1.mxf\" is a link, not a file");
        EXPECT_EQ(Rows("Patient"), 0);
    }
    // An encrypted entry.
    {
        const std::string path = (Home() + "/locked.zip").toStdString();
        WriteZip(path, {{"emailexport.bin", bin}, {"m1.mxf", "x"}});
        zip_t* z = zip_open(path.c_str(), 0, &err);
        ASSERT_NE(z, nullptr);
        ASSERT_EQ(zip_file_set_encryption(z, 1, ZIP_EM_AES_256, "secret"), 0);
        ASSERT_EQ(zip_close(z), 0);
        EXPECT_FALSE(ImportOpticianZip(path, m_opticianId));
        EXPECT_EQ(Rows("Patient"), 0);
        EXPECT_TRUE(QDir(examDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
    // A file of the same name that another exam of the optician owns.
    {
        QDir().mkpath(examDir + "/Bobs  Optics");
        QFile clash(examDir + "/Bobs  Optics/m1.mxf");
        ASSERT_TRUE(clash.open(QIODevice::WriteOnly));
        clash.write("another exam");
        clash.close();
        QSqlQuery q(DBConnection());
        ASSERT_TRUE(q.exec("INSERT INTO Exam (PatientID, Topographer, FileName, Spare1) "
                           "VALUES (99, 'Medmont', 'm1.mxf', 'Bobs  Optics')"));
        ui.messages.clear();
        EXPECT_FALSE(ImportOpticianZip(good, m_opticianId));
        EXPECT_EQ(ui.messages.back().text, "Failed to read " + good +
                                               ": the exam file name \"m1.mxf\" clashes with the stored exam file "
                                               "\"m1.mxf\"");
        EXPECT_EQ(Rows("Patient"), 0);
        EXPECT_EQ(Rows("Exam"), 1);
        ASSERT_TRUE(clash.open(QIODevice::ReadOnly));
        EXPECT_EQ(clash.readAll(), "another exam");
        ASSERT_TRUE(q.exec("DELETE FROM Exam"));
    }
    EXPECT_FALSE(ImportOpticianZip(good, "1 OR 1=1"));
    EXPECT_EQ(ui.messages.back().text, "Please select an optician first");
}

// Every refused package says why after "Failed to read <package>: ".
TEST_F(ImportTest, RefusedPackagesSayWhy)
{
    const std::string good = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(good);
    const QByteArray plain = Unscrambled(ReadZip(good).at(0).second);
    QByteArray badNumber = plain;
    badNumber.replace("dblR0Flat='7.8'", "dblR0Flat='seven'");
    QByteArray dotName = plain;
    dotName.replace("strFileName='m1.mxf'", "strFileName='..'");
    const struct
    {
        std::vector<std::pair<std::string, QByteArray>> entries;
        std::string why;
    } cases[] = {
        {{{"emailexport.xml", dotName}}, "the exam file name \"..\" cannot name a file"},
        {{{"emailexport.xml", plain}, {".", "x"}}, "the entry \".\" names a folder, not a file"},
        {{{"emailexport.xml", plain}, {"..", "x"}}, "the entry \"..\" names a folder, not a file"},
        {{{"emailexport.xml", plain}, {"../x", "x"}}, "the entry \"../x\" lies in a folder, where a package holds plain "
                                                      "files only"},
        {{{"emailexport.xml", ""}}, "its document is empty"},
        {{{"emailexport.xml", "<patient"}}, "its document is not readable XML (Error parsing start element tag)"},
        {{{"emailexport.xml", "<exam />"}}, "its document holds no patient"},
        {{{"emailexport.xml", badNumber}}, "an exam's dblR0Flat cannot be read"},
    };
    const std::string path = (Home() + "/refused.zip").toStdString();
    for (const auto& c : cases) {
        WriteZip(path, c.entries);
        ui.messages.clear();
        EXPECT_FALSE(ImportOpticianZip(path, m_opticianId)) << c.why;
        ASSERT_EQ(ui.messages.size(), 1u) << c.why;
        EXPECT_EQ(ui.messages[0].text, "Failed to read " + path + ": " + c.why);
        EXPECT_EQ(Rows("Patient"), 0) << c.why;
    }
}

// Two programs importing packages at the same moment: the second waits for the first one's
// write lock instead of being refused, and both land, round after round.
TEST_F(ImportTest, TwoProgramsImportingPackagesAtOnceBothLand)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(zip);
    const QString database = DBConnection().databaseName();
    auto importer = [&](ChildPrograms& programs) {
        return programs.Start(
            [&] {
                CloseDatabase();
                QString path = database;
                return OpenDBAccess2000(path);
            },
            [&] {
                if (ImportOpticianZip(zip, m_opticianId))
                    return 0;
                std::fprintf(stderr, "%s\n", ui.messages.empty() ? "" : ui.messages.back().text.c_str());
                return 1;
            },
            2);
    };
    constexpr int Rounds = 20;
    for (int round = 1; round <= Rounds; ++round) {
        ChildPrograms programs;
        const pid_t a = importer(programs);
        const pid_t b = importer(programs);
        programs.Ready(2);
        programs.Go(2);
        EXPECT_EQ(ChildPrograms::ExitCode(a), 0) << "round " << round;
        EXPECT_EQ(ChildPrograms::ExitCode(b), 0) << "round " << round;
    }
    EXPECT_EQ(Rows("Patient"), 2 * Rounds);
    EXPECT_EQ(Rows("Exam"), 2 * Rounds * 3);
}

// Packages whose directory claims far more bytes than an entry holds (one made here, one
// the fuzzer found) are refused, and the claim is never reserved: each import runs with
// little address space to spare.
TEST_F(ImportTest, EntryClaimingMoreThanItHoldsIsRefusedWithoutReservingTheClaim)
{
    const std::string good = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(good);
    QFile file(QString::fromStdString(good));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray made = file.readAll();
    // The central directory record of m1.mxf: its uncompressed size at offset 24.
    qsizetype record = -1;
    for (qsizetype at = made.indexOf("PK\x01\x02"); at >= 0; at = made.indexOf("PK\x01\x02", at + 4))
        if (made.mid(at + 46, 6) == "m1.mxf")
            record = at;
    ASSERT_GE(record, 0);
    const quint32 claim = 200u * 1024 * 1024;
    for (int k = 0; k < 4; ++k)
        made[record + 24 + k] = static_cast<char>((claim >> (8 * k)) & 0xff);
    QFile found(QStringLiteral(CORVIA_SOURCE_DIR "/fuzz/crashes/exchange_zip-claimed-size.zip"));
    ASSERT_TRUE(found.open(QIODevice::ReadOnly));

    for (const QByteArray& bytes : {made, found.readAll()}) {
        const QString path = Home() + "/claim.zip";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        statm >> pages;
        ASSERT_GT(pages, 0u);
        const rlimit tight{static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                               96u * 1024 * 1024,
                           before.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
        bool imported = true;
        try {
            imported = ImportOpticianZip(path.toStdString(), m_opticianId);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "the claimed size was reserved";
        }
        setrlimit(RLIMIT_AS, &before);
        EXPECT_FALSE(imported);
        EXPECT_EQ(Rows("Patient"), 0);
        EXPECT_TRUE(
            QDir(QString::fromStdString(ExamFilesDir)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The patient branches the tree would show: added, refreshed and taken away again.
class BranchLog final : public PatientTreeSync
{
public:
    void AddPatientNode(const QSqlRecord& row, bool, bool) override { shown.insert(row.value("id").toInt()); }
    void RefreshPatientNode(const QSqlRecord& row) override { shown.insert(row.value("id").toInt()); }
    void RemovePatientNode(int32_t patientId) override { shown.erase(patientId); }
    std::set<int> shown;
};

TEST_F(ImportTest, DatabaseFailurePartwayLeavesNoRowsNoNewFilesAndNoBranch)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(zip);
    BranchLog branches;
    SetPatientTreeSync(&branches);
    const struct Unset
    {
        ~Unset() { SetPatientTreeSync(nullptr); }
    } unset;
    const int32_t currentBefore = CurrentPatient.id;
    // The optician's folder already holds the package's m1.mxf (same bytes) and another file.
    const QDir folder(QString::fromStdString(ExamFilesDir) + "/Bobs  Optics");
    ASSERT_TRUE(folder.mkpath("."));
    for (const auto& [name, bytes] : {std::pair{"m1.mxf", "data of m1.mxf"}, std::pair{"other.mxf", "kept"}}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const auto unchanged = [&](const char* what, std::string told = {}) {
        if (told.empty())
            told = "Failed to read " + zip;
        EXPECT_EQ(Rows("Patient"), 0) << what;
        EXPECT_EQ(Rows("Exam"), 0) << what;
        EXPECT_EQ(Rows("Lens"), 0) << what;
        EXPECT_EQ(CurrentPatient.id, currentBefore) << what;
        EXPECT_TRUE(branches.shown.empty()) << what;
        ASSERT_FALSE(ui.messages.empty()) << what;
        EXPECT_EQ(ui.messages.back().text.rfind(told, 0), 0u) << what;
    };
    const auto bytesOf = [&](const char* name) {
        QFile f(folder.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };

    struct Case
    {
        const char* what;
        const char* when; // the statement the database refuses
    };
    const Case cases[] = {
        {"patient save", "BEFORE UPDATE ON Patient"},
        {"first exam", "BEFORE INSERT ON Exam"},
        {"third exam", "BEFORE INSERT ON Exam WHEN (SELECT Count(*) FROM Exam) = 2"},
        {"first lens", "BEFORE INSERT ON Lens"},
        {"second lens", "BEFORE INSERT ON Lens WHEN (SELECT Count(*) FROM Lens) = 1"},
    };
    for (const Case& c : cases) {
        QSqlQuery q(DBConnection());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'disk trouble'); END")
                               .arg(QLatin1String(c.when))))
            << c.what;
        ui.messages.clear();
        EXPECT_FALSE(ImportOpticianZip(zip, m_opticianId)) << c.what;
        unchanged(c.what);
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", "), "m1.mxf, other.mxf")
            << c.what;
        EXPECT_EQ(bytesOf("m1.mxf"), "data of m1.mxf") << c.what;
        EXPECT_EQ(bytesOf("other.mxf"), "kept") << c.what;
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TRIGGER refuse"))) << c.what;
    }

    // A folder the import made goes again with its files.
    for (const char* name : {"m1.mxf", "other.mxf"})
        ASSERT_TRUE(QFile::remove(folder.filePath(name)));
    ASSERT_TRUE(QDir().rmdir(folder.path()));
    {
        QSqlQuery q(DBConnection());
        ASSERT_TRUE(q.exec("CREATE TRIGGER refuse BEFORE INSERT ON Lens BEGIN SELECT RAISE(ABORT, 'x'); END"));
        ui.messages.clear();
        EXPECT_FALSE(ImportOpticianZip(zip, m_opticianId));
        unchanged("new folder");
        EXPECT_FALSE(QFileInfo::exists(folder.path()));
        ASSERT_TRUE(q.exec("DROP TRIGGER refuse"));
    }

    // A database another program holds stops the import before any file is made.
    {
        QSqlQuery wait(DBConnection());
        ASSERT_TRUE(wait.exec("PRAGMA busy_timeout = 50"));
        wait.finish();
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "OtherProgram");
        other.setDatabaseName(DBConnection().databaseName());
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec("BEGIN IMMEDIATE"));
        ui.messages.clear();
        EXPECT_FALSE(ImportOpticianZip(zip, m_opticianId));
        ASSERT_EQ(ui.messages.size(), 1u);
        // The database is busy; the package itself is fine.
        EXPECT_EQ(ui.messages[0].text, "The package " + zip + " could not be imported.\n\nThe database is in use by "
                                       "another program (it is locked). Try again when the other program has "
                                       "finished with it.");
        unchanged("locked database", "The package ");
        EXPECT_FALSE(QFileInfo::exists(folder.path()));
        ASSERT_TRUE(hold.exec("ROLLBACK"));
        hold = QSqlQuery();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("OtherProgram");
    }

    // A database opened for reading only keeps nothing either.
    const QString database = DBConnection().databaseName();
    CloseDatabase();
    ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner));
    QString path = database;
    ASSERT_TRUE(OpenDBAccess2000(path));
    ui.messages.clear();
    EXPECT_FALSE(ImportOpticianZip(zip, m_opticianId));
    unchanged("read-only database");
    EXPECT_FALSE(QFileInfo::exists(folder.path()));
    CloseDatabase();
    ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(OpenDBAccess2000(path));

    // Nothing half-done stands in the way of the next import.
    ui.messages.clear();
    ASSERT_TRUE(ImportOpticianZip(zip, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    EXPECT_EQ(Rows("Patient"), 1);
    EXPECT_EQ(Rows("Exam"), 3);
    EXPECT_EQ(Rows("Lens"), 2);
    EXPECT_EQ(branches.shown, std::set<int>{CurrentPatient.id});
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 6);
}

// The entries the exams name are unpacked, over leftovers of an import cut short; nothing
// else is. Names a delete would refuse or that begin another exam's name are refused.
TEST_F(ImportTest, PackageUnpacksOnlyTheFilesItsExamsNameAndRefusesNamesThatReachOthers)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(zip);
    const auto entries = ReadZip(zip);
    ASSERT_EQ(entries.at(0).first, "emailexport.bin");
    const QByteArray plain = Unscrambled(entries[0].second);
    const QDir folder(QString::fromStdString(ExamFilesDir) + "/Bobs  Optics");
    ASSERT_TRUE(folder.mkpath("."));
    const std::string path = (Home() + "/crafted.zip").toStdString();

    // A leftover of a killed import, and entries no exam names (one of 20 MB).
    {
        QFile leftover(folder.filePath("m1.mxf"));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("<half");
    }
    std::vector<std::pair<std::string, QByteArray>> extra = entries;
    extra.push_back({"planted.bin", QByteArray(1000, 'p')});
    extra.push_back({"K1.PAT", "named: the Keratron exam's patient file"});
    const std::string withExtra = (Home() + "/extra.zip").toStdString();
    WriteZip(withExtra, extra);
    ASSERT_TRUE(ImportOpticianZip(withExtra, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name).join(" "), "K1.ALB K1.PAT K1.PUP K1.TLB K1.XLB K1.ZLB m1.mxf");
    QFile m1(folder.filePath("m1.mxf"));
    ASSERT_TRUE(m1.open(QIODevice::ReadOnly));
    EXPECT_EQ(m1.readAll(), "data of m1.mxf");
    EXPECT_EQ(Rows("Exam"), 3);

    // A second package of the same patient: its exams share the stored files, which hold
    // the same bytes.
    ui.messages.clear();
    EXPECT_TRUE(ImportOpticianZip(zip, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    EXPECT_EQ(Rows("Patient"), 2);
    EXPECT_EQ(Rows("Exam"), 6);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 7);

    // Only a stored file of other bytes is refused.
    QByteArray otherBytes = plain;
    WriteZip(path, {{"emailexport.xml", otherBytes}, {"m1.mxf", "other data of m1.mxf"}});
    ui.messages.clear();
    EXPECT_FALSE(ImportOpticianZip(path, m_opticianId));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Failed to read " + path +
                                           ": the exam file name \"m1.mxf\" clashes with the stored exam file \"m1.mxf\"");
    EXPECT_EQ(Rows("Exam"), 6);
    EXPECT_EQ(m1.seek(0) ? m1.readAll() : QByteArray(), "data of m1.mxf");

    // Only the Medmont exams stay stored; the package's Keratron exam comes before its Medmont one.
    {
        QSqlQuery q(DBConnection());
        ASSERT_TRUE(q.exec("DELETE FROM Exam WHERE FileName <> 'm1.mxf'"));
    }
    struct Case
    {
        const char* name;      // in place of m1.mxf
        std::string refusal;
    };
    const Case cases[] = {
        {"m", "the exam file name \"m\" clashes with the stored exam file \"m1.mxf\""},
        {"m1.mxf-other.mxf", "the exam file name \"m1.mxf-other.mxf\" clashes with the stored exam file \"m1.mxf\""},
        {"K", "the exam file name \"K\" clashes with the package's exam file \"K1\""},
        {"a..b", "the exam file name \"a..b\" cannot name a file"},
        {"S*", "the exam file name \"S*\" cannot name a file"},
    };
    for (const Case& c : cases) {
        QByteArray document = plain;
        document.replace("strFileName='m1.mxf'", QByteArray("strFileName='") + c.name + "'");
        WriteZip(path, {{"emailexport.xml", document}, {c.name, "x"}});
        ui.messages.clear();
        EXPECT_FALSE(ImportOpticianZip(path, m_opticianId)) << c.name;
        ASSERT_FALSE(ui.messages.empty()) << c.name;
        EXPECT_EQ(ui.messages.back().text, "Failed to read " + path + ": " + c.refusal) << c.name;
    }
    // An entry far larger than any exam file, named or not.
    std::vector<std::pair<std::string, QByteArray>> big = entries;
    big.push_back({"huge.bin", QByteArray(20 << 20, '\0')});
    WriteZip(path, big);
    ui.messages.clear();
    EXPECT_FALSE(ImportOpticianZip(path, m_opticianId));
    EXPECT_EQ(ui.messages.back().text,
              "Failed to read " + path + ": the entry huge.bin is 20.0 MB, far larger than any exam file (16.0 MB at most)");
    EXPECT_EQ(Rows("Exam"), 2);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 7);
}

// Two packages of one patient store two patients whose exams name the same files: deleting
// one patient leaves the files the other's exams still name.
TEST_F(ImportTest, DeletingOneOfTwoPatientsSharingExamFilesKeepsTheFiles)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(zip);
    ASSERT_TRUE(ImportOpticianZip(zip, m_opticianId));
    const int32_t first = CurrentPatient.id;
    ASSERT_TRUE(ImportOpticianZip(zip, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    const int32_t second = CurrentPatient.id;
    ASSERT_NE(first, second);
    const QDir folder(QString::fromStdString(ExamFilesDir) + "/Bobs  Optics");
    ASSERT_EQ(folder.entryList(QDir::Files).size(), 6);
    const auto examIds = [](int32_t patient) {
        std::vector<int32_t> ids;
        QSqlQuery q(DBConnection());
        q.prepare("SELECT id FROM Exam WHERE PatientID = ?");
        q.addBindValue(patient);
        q.exec();
        while (q.next())
            ids.push_back(q.value(0).toInt());
        return ids;
    };
    ASSERT_TRUE(DeletePatient(second, examIds(second)));
    EXPECT_EQ(Rows("Exam"), 3);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 6);
    ASSERT_TRUE(DeletePatient(first, examIds(first)));
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 0);
}

// A document that names exam files the package does not carry: the exams are stored, and
// the user is told which came without their files.
TEST_F(ImportTest, ExamsThatCameWithoutTheirFilesAreNamed)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(zip);
    const auto entries = ReadZip(zip);
    const std::string bare = (Home() + "/bare.zip").toStdString();
    WriteZip(bare, {{"emailexport.xml", Unscrambled(entries.at(0).second)}, {"m1.mxf", "data of m1.mxf"}});
    ASSERT_TRUE(ImportOpticianZip(bare, m_opticianId));
    EXPECT_EQ(Rows("Exam"), 3);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    EXPECT_EQ(text.rfind("The package " + bare + " came without the files of these exams", 0), 0u) << text;
    EXPECT_NE(text.find("\nKeratron exam K1 of "), std::string::npos) << text;
    EXPECT_EQ(text.find("m1.mxf"), std::string::npos) << text;
}

TEST_F(ImportTest, OpticianFolderNameDropsQuotesAndSlashes)
{
    EXPECT_EQ(OpticianFolderName("Bob's /Optics\\"), "Bobs Optics");
    EXPECT_EQ(OpticianFolderName(".."), "");
    EXPECT_EQ(OpticianFolderName("'/'"), "");
}

} // namespace
