/*
 * Checks the exchange package that carries the current patient to the laboratory. The XML document
 * is tested for a round trip of the patient, exams and lenses. The ZIP is tested for the scrambled
 * bin first, then each exam's files. The writes are tested for leaving no plain or half-made file
 * with a name, and for refusing a full disk while keeping old files. The Clinical Support window
 * is tested for making the package or handing it to the e-mail window. The ExchangePackageTest
 * fixture supplies the patient, their exams, lenses and exam files, while ui.paths answers save
 * dialogs and ui.messages records what the user is shown.
 */
#include "FullDisk.h"
#include "PackageTestEnv.h"

#include "exchange/ExchangeXml.h"
#include "exchange/frmEmail.h"
#include "exchange/frmEmailSelectData.h"
#include "orders/OrderRecords.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace {

TEST_F(ExchangePackageTest, DocumentRoundTripsThePatientExamsAndLenses)
{
    const std::string bytes = ExchangeDocument(CurrentPatient);
    ASSERT_GE(bytes.size(), 2u);
    // The document ends with CRLF.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
    const pugi::xml_node patient = doc.child("patient");
    PatientRecord p;
    std::string error;
    ASSERT_TRUE(ReadPatientNode(p, patient, error)) << error;
    EXPECT_EQ(p.FirstName, "Ann");
    // The reader appends a blank and the import day to the last name, so only the start is
    // compared.
    EXPECT_EQ(p.LastName.rfind("O'Brien ", 0), 0u);
    // The ampersand and percent sign survive escaping and reading back.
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
    // Angle brackets in the comments come back after escaping; trailing width padding is removed
    // by Trimmed.
    EXPECT_EQ(lenses[1].comments.Trimmed(), "fits <well>");
}

TEST_F(ExchangePackageTest, PackageHoldsTheBinThenEachExamsFilesInOrder)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
    // The bin comes first, then the first exam's five files, then the later exam's single file.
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
    // The unscrambled bin matches the document byte for byte.
    EXPECT_EQ(f.readAll().toStdString(), ExchangeDocument(CurrentPatient));
    // No part file is left next to the package.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(zip + ".part")));
}

// The names made in a folder while it is watched (created or moved in), in order.
class FolderWatch
{
public:
    // IN_NONBLOCK makes read in Names return -1 once the queue is empty instead of blocking, which
    // ends its loop.
    explicit FolderWatch(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        // IN_CREATE catches files made in place, and IN_MOVED_TO catches names that arrive by
        // rename, so a temporary name shows up as well as the final one.
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    QStringList Names()
    {
        // Aligned for the event header cast below; one read can return many variable-length
        // records.
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t got = 0;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events without a name are skipped.
                if (event->len > 0)
                    m_names << QFile::decodeName(event->name);
                // Each record is the fixed header followed by len bytes of name, including
                // padding.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        // Names accumulate across calls, in arrival order.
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
    // Removing the bin makes the first package create it anew while watched.
    QFile::remove(out + "/emailexport.bin");
    FolderWatch watchExport(out);
    FolderWatch watchHome(Home());
    const std::string zip = (Home() + "/AB12_O'Brien.ZIP").toStdString();
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient)); // replacing both files
    // Combines the names from both folders; any plain or part name would appear here.
    const QStringList made = watchExport.Names() + watchHome.Names();
    EXPECT_TRUE(made.filter(".xml").isEmpty()) << made.join(' ').toStdString();
    EXPECT_TRUE(made.filter(".part").isEmpty()) << made.join(' ').toStdString();
    EXPECT_TRUE(made.contains("emailexport.bin"));
    // Hidden is included so that a dot-named temporary file would also be counted.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"emailexport.bin"});
    using std::filesystem::perms;
    // Both files are readable and writable by the owner only.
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
        // 16 × 1024 random 32-bit words make 65 536 bytes that barely compress; the fixed seed 3
        // gives the same bytes on every run.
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
    // The first case fills the export folder, so the bin itself cannot be written. The other two
    // cases fill the package's folder, once with nothing free and once with 40 kB free, which
    // takes only part of the package.
    const Case cases[] = {
        {"XMLExport", 0, "pkg.zip", "the exchange file could not be written: The disk is full", true},
        {"full", 0, "full/pkg.zip", cannotWrite + "The disk is full", false},
        {"full", 40 * 1024, "full/pkg.zip", cannotWrite + "The disk is full", false},
    };
    for (const Case& c : cases) {
        // FullDisk mounts a small file system on that folder; without root it does not mount and
        // the test is skipped.
        FullDisk disk(Home() + '/' + c.fullFolder);
        if (!disk.Mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        const QString package = Home() + '/' + c.package;
        // Both old files get the same marker text before the disk is filled.
        for (const QString& path : {out + "/emailexport.bin", package}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(oldZip.c_str());
        }
        ASSERT_TRUE(disk.Fill(c.leaveFree));
        // Only messages from the window's click are counted.
        ui.messages.clear();

        frmEmailSelectData w;
        // The save dialog answers with this path.
        ui.paths = {package.toStdString()};
        w.cmdAttachment->click();
        // The specific reason comes first, then the general failure.
        ASSERT_EQ(ui.messages.size(), 2u) << c.fullFolder << c.leaveFree;
        EXPECT_EQ(ui.messages[0].text, "Failed to create ZIP file to email - error was " + c.reason);
        EXPECT_EQ(ui.messages[1].text, "Error: Couldnt create export file");
        QStringList kept = {package};
        // When the package's folder is the full one, the bin was rewritten first, so only the
        // package is compared.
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
    // Changes the stored row directly, so that the row differs from what the lens page loads.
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
    // The tint goes out padded to its full width: "Grey" plus 21 blanks makes 25 characters.
    EXPECT_EQ(lens.node().attribute("tint").value(), "Grey" + std::string(21, ' ')); // its full width
    EXPECT_STREQ(lens.node().attribute("mat_id").value(), "98765");
}

TEST_F(ExchangePackageTest, MissingKeratronFileEndsThatExamsFilesWithOneMessage)
{
    QFile::remove(QDir(QString::fromStdString(ExamFilesDir)).filePath("K1.TLB"));
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
    // The first exam's files after the missing one are left out, while the later exam's file still
    // goes.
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
    // One file is stored as named, one gains an extension, and one lives in a subfolder named by
    // Spare1.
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
        // The entry keeps only the file name, not its folder.
        expected.push_back(QFileInfo(c.stored).fileName().toStdString());
    }
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    ASSERT_TRUE(MakeExportZip(zip, CurrentPatient));
    EXPECT_EQ(Entries(zip), expected);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
}

TEST_F(ExchangePackageTest, DefaultPackageNameUsesNoacForShortAccounts)
{
    // Account and last name are trimmed and joined by an underscore.
    EXPECT_EQ(DefaultPackageName("AB12 ", " Smith"), "AB12_Smith.ZIP");
    // A one-letter or empty account gives NOAC, while two letters are kept.
    EXPECT_EQ(DefaultPackageName("A", "Smith"), "NOAC_Smith.ZIP");
    EXPECT_EQ(DefaultPackageName("", "Smith"), "NOAC_Smith.ZIP");
    // The slash becomes an underscore, so "../x" gives ".._x" and the name stays in one folder.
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
    // The single answered path was used by the first click, so this click gets no path and makes
    // nothing.
    w.cmdAttachment->click(); // cancelled: nothing shown
    EXPECT_EQ(ui.messages.size(), 1u);
    QDir().mkpath(CORVIA_ARTEFACT_DIR);
    w.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/exchange-window.png"));
}

TEST_F(ExchangePackageTest, ShownLensListsStillPackEveryListedLens)
{
    frmEmailSelectData w;
    // Both lens lists start hidden.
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
    // Command1[0] clears the right-hand boxes only.
    w.Command1[0]->click();
    EXPECT_FALSE(w.chkRight[0]->isChecked());
    EXPECT_TRUE(w.chkLeft[0]->isChecked());
    ui.paths = {(Home() + "/chosen.zip").toStdString()};
    // Making the package ticks every box again, whatever the user cleared.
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
    // The document differs from one holding only the left lens, so the right lens went too.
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
    // The callback runs in place of opening the window modally and records the state at that
    // moment; the previous callback is kept and restored at the end.
    const frmEmail::ModalOpen before = frmEmail::SetModalOpen([&](frmEmail& w) {
        opened.push_back({AttachmentPath, w.txtInfo->text().toStdString(), StoredNotes()});
    });
    const std::string notes = CurrentPatient.Notes;
    frmEmailSelectData w;
    // Both are hidden from the user, yet the button's click still works.
    EXPECT_FALSE(w.cmdEmail->isVisibleTo(&w) || w.Picture1->isVisibleTo(&w));
    // " 9 " is trimmed into "6/9", while the empty left acuity gives "6/".
    w.txtRtVA->setText(" 9 ");
    w.txtLtRefraction->setText("-2.00/-0.50x180");
    const std::string clinical = "\r\nRIGHT: CURRENT LENS:\r\nVISION: = 6/9\r\nREFRACTION:\r\nOTHER:"
                                 "\r\nLEFT: CURRENT LENS:\r\nVISION: = 6/\r\nREFRACTION:-2.00/-0.50x180\r\nOTHER:\r\n";
    w.cmdEmail->click();
    const std::string zip = (Home() + "/XMLExport/AB12_O'Brien.ZIP").toStdString();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].attachment, zip);
    EXPECT_EQ(opened[0].status, "Attached File - AB12_O'Brien.ZIP");
    // While the window is open, the stored notes carry the clinical text appended.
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
    // A folder at the package's path keeps the package from being written.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(zip)));
    ui.messages.clear();
    w.cmdEmail->click();
    EXPECT_EQ(opened.size(), 1u);
    // With the failure, no attachment is left set.
    EXPECT_TRUE(AttachmentPath.empty());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Error: Couldnt create export file");
    EXPECT_EQ(StoredNotes(), notes);
    frmEmail::SetModalOpen(before);
}

} // namespace
