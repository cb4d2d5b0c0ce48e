/*
 * Tests of ImportOpticianZip, which reads an optician's package into the database and into the
 * optician's folder under ExamFilesDir. A package is a zip holding the patient document, scrambled
 * as emailexport.bin or plain as emailexport.xml, plus exam files. Packages are made with
 * PackAndSwitch, read back with ReadZip and Unscrambled, and rewritten with WriteZip after the
 * helpers below edit the XML text. The tests check that good packages land with their exams,
 * lenses and files, and that refused or failing imports leave no rows, no branch and no new files
 * and say why. They also check that files another exam's row names are kept, including when a
 * second program imports at the same time through ChildPrograms.
 */
#include "AnswerAfter.h"
#include "ChildPrograms.h"
#include "PackageTestEnv.h"
#include "SyntheticTopography.h"

#include "database/DatabaseMaintenance.h"
#include "database/ExamFileRemoval.h"
#include "database/PatientTreeSync.h"
#include "exchange/OpticianImport.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <new>
#include <set>

namespace {

// The document with these attributes of the exam that names `file` set to other values.
QByteArray WithExamAttributes(const QByteArray& xml, const char* file,
                              const std::vector<std::pair<QByteArray, QByteArray>>& values)
{
    // The exam tag is found from its strFileName attribute: back to the nearest "<exam " before it
    // and forward to the first '>' after it, so the attributes edited must sit in that one opening
    // tag.
    const qsizetype at = xml.indexOf(QByteArray("strFileName='") + file + "'");
    const qsizetype begin = xml.lastIndexOf("<exam ", at);
    const qsizetype end = xml.indexOf('>', at);
    EXPECT_TRUE(at >= 0 && begin >= 0 && end > at) << file;
    // tag runs from "<exam " up to but not including '>', which xml.mid(end) keeps when the
    // document is put back together.
    QByteArray tag = xml.mid(begin, end - begin);
    for (const auto& [name, value] : values) {
        // The leading space stops a name from matching the tail of a longer one, such as
        // "FileName" inside "strFileName".
        const qsizetype from = tag.indexOf(" " + name + "='");
        EXPECT_GE(from, 0) << name.toStdString();
        // start is the first character of the value: one for the space, name.size() for the name
        // and two for ='. For " eye='R'" with from at 0, start is 6, the R, and the value runs up
        // to the next quote.
        const qsizetype start = from + name.size() + 3;
        // Only the first attribute of each name is changed; the closing quote and all that follows
        // stay.
        tag = tag.left(start) + value + tag.mid(tag.indexOf('\'', start));
    }
    return xml.left(begin) + tag + xml.mid(end);
}

// The document without the exam that names `file`.
QByteArray WithoutExam(const QByteArray& xml, const char* file)
{
    const qsizetype at = xml.indexOf(QByteArray("strFileName='") + file + "'");
    const qsizetype begin = xml.lastIndexOf("<exam ", at);
    // Adding 7, the length of "</exam>", drops the closing tag with the element, so the exam must
    // have one rather than close itself.
    const qsizetype end = xml.indexOf("</exam>", at) + 7;
    EXPECT_TRUE(at >= 0 && begin >= 0 && end > at) << file;
    return xml.left(begin) + xml.mid(end);
}

// The document as another person's: Cara, of another patient number.
QByteArray AsCaras(QByteArray xml)
{
    // QByteArray::replace works in place and returns the array, so the calls chain; xml is a copy,
    // so the caller's document stays as it was.
    return xml.replace("strPatientID='EX-1'", "strPatientID='EX-2'").replace("strFirstName='Ann'",
                                                                            "strFirstName='Cara'");
}

TEST_F(ImportTest, PackageImportsIntoAnotherDatabaseWithItsExamsLensesAndFiles)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(zip);
    // On failure the last message is printed to say why the import was refused.
    ASSERT_TRUE(ImportOpticianZip(zip, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    EXPECT_TRUE(ui.messages.empty());
    const PatientRecord& p = CurrentPatient;
    EXPECT_EQ(p.FirstName, "Ann");
    // The apostrophe in the surname survives the import; only the start of the name is checked.
    EXPECT_EQ(p.LastName.rfind("O'Brien ", 0), 0u);
    EXPECT_EQ(p.RightExams.Count(), 1);
    EXPECT_EQ(p.LeftExams.Count(), 2);
    EXPECT_EQ(p.RightExams(1).R0Flat, 7.8);
    // Spare1 of an imported exam holds the optician's folder name, the same name the exam files
    // are stored under.
    EXPECT_EQ(p.RightExams(1).Spare1, "Bobs  Optics");
    EXPECT_EQ(Rows("Lens"), 2);
    const QDir folder(QString::fromStdString(ExamFilesDir) + "/Bobs  Optics");
    // Six files: m1.mxf and the five K1 files of the Keratron exam, listed in full in a later
    // test.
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
    // The plain document is edited for the cases, while the good entries reuse the scrambled bin
    // unchanged.
    const QByteArray plain = Unscrambled(bin);
    QByteArray badNumber = plain;
    badNumber.replace("dblR0Flat='7.8'", "dblR0Flat='seven'");
    QByteArray leaving = plain;
    // The replacement must find the name, or the "file name leaving the folder" case would test
    // nothing.
    ASSERT_GT(leaving.count("strFileName='m1.mxf'"), 0);
    leaving.replace("strFileName='m1.mxf'", "strFileName='../m1.mxf'");
    std::vector<std::pair<std::string, QByteArray>> many = {{"emailexport.bin", bin}};
    // 2001 entries besides the document, 2002 in all, for the "too many entries" case.
    for (int i = 0; i < 2001; ++i)
        many.push_back({"f" + std::to_string(i), "x"});

    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, QByteArray>> entries;
    };
    // Each case is one way a package can be wrong: entry names that leave or break the folder, a
    // document with no patient or an unreadable number, no document at all, an exam file name with
    // "../", 33 MB of spaces before a valid document, or too many entries.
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
    // The same path is rewritten for each case; every one must fail with no rows, an empty exam
    // folder and no file x beside the packages in Home().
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
        // Sets the Unix external attributes of entry 1, m1.mxf, so that the entry reads as a link,
        // while its content stays the text written above.
        ASSERT_EQ(zip_file_set_external_attributes(z, 1, 0, ZIP_OPSYS_UNIX, (0120777u) << 16), 0);
        ASSERT_EQ(zip_close(z), 0);
        EXPECT_FALSE(ImportOpticianZip(path, m_opticianId));
        // The link is refused by entry name, and no patient is stored.
        EXPECT_EQ(ui.messages.back().text, "Failed to read " + path + ": the entry \"m1.mxf\" is a link, not a file");
        EXPECT_EQ(Rows("Patient"), 0);
    }
    // An encrypted entry.
    {
        const std::string path = (Home() + "/locked.zip").toStdString();
        WriteZip(path, {{"emailexport.bin", bin}, {"m1.mxf", "x"}});
        zip_t* z = zip_open(path.c_str(), 0, &err);
        ASSERT_NE(z, nullptr);
        // Entry 1 is encrypted with AES-256; the import must refuse it with nothing stored or
        // unpacked.
        ASSERT_EQ(zip_file_set_encryption(z, 1, ZIP_EM_AES_256, "secret"), 0);
        ASSERT_EQ(zip_close(z), 0);
        EXPECT_FALSE(ImportOpticianZip(path, m_opticianId));
        EXPECT_EQ(Rows("Patient"), 0);
        EXPECT_TRUE(QDir(examDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
    // A file of the same name that another exam of the optician owns.
    {
        // A stored exam of patient 99 names m1.mxf in the same optician's folder, with bytes that
        // differ from the package's.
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
        // The one row is the exam inserted above, and its file keeps its bytes; the DELETE empties
        // the table again.
        EXPECT_EQ(Rows("Exam"), 1);
        ASSERT_TRUE(clash.open(QIODevice::ReadOnly));
        EXPECT_EQ(clash.readAll(), "another exam");
        ASSERT_TRUE(q.exec("DELETE FROM Exam"));
    }
    // An optician id that is not a plain id is refused with the prompt to select an optician.
    EXPECT_FALSE(ImportOpticianZip(good, "1 OR 1=1"));
    EXPECT_EQ(ui.messages.back().text, "Please select an optician first");
}

// Every refused package says why after "Failed to read <package>: ".
TEST_F(ImportTest, RefusedPackagesSayWhy)
{
    const std::string good = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(good);
    // The first entry of the packed package is the scrambled document, unscrambled here so the
    // cases can be written as plain XML.
    const QByteArray plain = Unscrambled(ReadZip(good).at(0).second);
    QByteArray badNumber = plain;
    badNumber.replace("dblR0Flat='7.8'", "dblR0Flat='seven'");
    QByteArray dotName = plain;
    dotName.replace("strFileName='m1.mxf'", "strFileName='..'");
    // Each entry list goes with the reason that must follow "Failed to read <package>: " in the
    // one message shown: "." and ".." name folders, "../x" lies in a folder, and an empty
    // document, broken XML, a document without a patient and an unreadable number each have their
    // own reason.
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
        // Messages are cleared per case so exactly one message, the refusal, is counted.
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
    // Twenty rounds give the two importers many chances to meet on the write lock.
    constexpr int Rounds = 20;
    for (int round = 1; round <= Rounds; ++round) {
        ChildPrograms programs;
        const pid_t a = PackageImporter(programs, zip);
        const pid_t b = PackageImporter(programs, zip);
        // Both children report ready before either is let go, so their imports overlap.
        programs.Ready(2);
        programs.Go(2);
        EXPECT_EQ(ChildPrograms::ExitCode(a), 0) << "round " << round;
        EXPECT_EQ(ChildPrograms::ExitCode(b), 0) << "round " << round;
    }
    // Every round adds one patient per program, each with the package's three exams.
    EXPECT_EQ(Rows("Patient"), 2 * Rounds);
    EXPECT_EQ(Rows("Exam"), 2 * Rounds * 3);
}

// A failed import takes back only the files no exam row names, under a fresh write lock:
// another program that imported the same package while the first one's message was open
// kept those very files for its own exams, and they stay, round after round.
TEST_F(ImportTest, AFailedImportLeavesTheFilesAnotherProgramStoredMeanwhile)
{
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(zip);
    const QDir folder(QString::fromStdString(ExamFilesDir) + "/Bobs  Optics");
    // This program's exam inserts are refused, so its import ends in the "The exam could not be
    // saved." message.
    RefuseThisProgramsExamRows();
    for (int round = 1; round <= 3; ++round) {
        ChildPrograms programs;
        // The other program imports the same package, but only once Go lets it start.
        const pid_t other = PackageImporter(programs, zip);
        programs.Ready(1);
        int otherImported = -1;
        {
            // When the message appears, the answer waits until the other program has imported and
            // exited, so that program's exams are stored while this import's files are still on
            // disk.
            AnswerAfter user(ui, "The exam could not be saved.", [&] {
                programs.Go(1);
                otherImported = ChildPrograms::ExitCode(other);
            });
            ui.messages.clear();
            EXPECT_FALSE(ImportOpticianZip(zip, m_opticianId)) << round;
            EXPECT_TRUE(user.Done()) << round;
        }
        ASSERT_EQ(otherImported, 0) << round;
        // This import reports that nothing was imported, while the three exam rows are the other
        // program's.
        EXPECT_EQ(ui.messages.back().text, "Failed to read " + zip + ": nothing was imported") << round;
        EXPECT_EQ(Rows("Exam"), 3) << round;
        // All six files stay because the other program's rows name them, though this import wrote
        // them first.
        EXPECT_EQ(folder.entryList(QDir::Files).join(", "), "K1.ALB, K1.PUP, K1.TLB, K1.XLB, K1.ZLB, m1.mxf")
            << round;
        // The next round starts from an empty optician's folder again.
        QSqlQuery clear(DBConnection());
        // Emptying the three tables and the folder gives each round the same start.
        for (const char* table : {"Lens", "Exam", "Patient"})
            ASSERT_TRUE(clear.exec(QStringLiteral("DELETE FROM ") + table));
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
}

// Cara's package: a Medmont exam named "K1.XLB", the name of one of Ann's Keratron exam K1's
// files, with a file of other bytes.
class OverlappingNames : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // Ann's package is packed to annZip first; Cara's is built from its document.
        PackAndSwitch(annZip);
        folder.setPath(QString::fromStdString(ExamFilesDir) + "/Bobs  Optics");
        const QByteArray xml = Unscrambled(ReadZip(annZip).at(0).second);
        // Cara's document drops Ann's Keratron exam K1, renames the Medmont exam's file to K1.XLB
        // and changes the patient; its one file entry holds other bytes than Ann's K1.XLB.
        WriteZip(caraZip, {{"emailexport.xml",
                            AsCaras(WithExamAttributes(WithoutExam(xml, "K1"), "m1.mxf", {{"strFileName", "K1.XLB"}}))},
                           {"K1.XLB", carasFile}});
    }
    // An empty array comes back when the file is missing or unreadable, so a comparison with
    // carasFile then fails.
    QByteArray Stored(const char* name) const
    {
        QFile f(folder.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    const std::string annZip = (Home() + "/ann.zip").toStdString();
    const std::string caraZip = (Home() + "/cara.zip").toStdString();
    const QByteArray carasFile = "Cara's cornea";
    QDir folder;
};

// Ann's import fails; while its message is open another program stores Cara's exam, whose
// file is one Ann's import wrote. The undo takes Ann's files away but that one.
TEST_F(OverlappingNames, AFailedImportsUndoKeepsAFileAnotherMakesExamStoredMeanwhile)
{
    RefuseThisProgramsExamRows();
    ChildPrograms programs;
    const pid_t other = PackageImporter(programs, caraZip);
    programs.Ready(1);
    int otherImported = -1;
    {
        AnswerAfter user(ui, "The exam could not be saved.", [&] {
            programs.Go(1);
            otherImported = ChildPrograms::ExitCode(other);
        });
        EXPECT_FALSE(ImportOpticianZip(annZip, m_opticianId));
        EXPECT_TRUE(user.Done());
    }
    ASSERT_EQ(otherImported, 0);
    EXPECT_EQ(Rows("Exam"), 2); // Cara's Medmont and typed exams
    // Ann's undo removed every file of hers but K1.XLB, which Cara's row names and which ends
    // holding Cara's bytes.
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{"K1.XLB"});
    EXPECT_EQ(Stored("K1.XLB"), carasFile);
}

// Ann's Keratron exam is deleted; before its files are cleaned up another program stores
// Cara's exam over its "K1.XLB". The clean-up takes the Keratron exam's other files only.
TEST_F(OverlappingNames, ADeletesCleanUpKeepsAFileAnotherMakesExamStoredMeanwhile)
{
    ASSERT_TRUE(ImportOpticianZip(annZip, m_opticianId));
    // Only the Keratron exam's row is deleted; its files stay until DeleteExamFiles runs below.
    ASSERT_TRUE(QSqlQuery(DBConnection()).exec("DELETE FROM Exam WHERE FileName = 'K1'"));
    ChildPrograms programs;
    const pid_t other = PackageImporter(programs, caraZip);
    programs.Ready(1);
    // Cara's import stores K1.XLB with her bytes while the Keratron files have no row.
    programs.Go(1);
    ASSERT_EQ(ChildPrograms::ExitCode(other), 0);
    EXPECT_EQ(Stored("K1.XLB"), carasFile);
    // The clean-up removes K1.ALB, K1.PUP, K1.TLB and K1.ZLB, keeping K1.XLB for Cara's row and
    // m1.mxf for Ann's Medmont exam.
    DeleteExamFiles("Keratron", "K1", "Bobs  Optics");
    EXPECT_EQ(folder.entryList(QDir::Files), (QStringList{"K1.XLB", "m1.mxf"}));
    EXPECT_EQ(Stored("K1.XLB"), carasFile);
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
    // Each central directory record starts with "PK\x01\x02", and its file name follows its
    // 46-byte fixed part; the last record named m1.mxf is taken.
    for (qsizetype at = made.indexOf("PK\x01\x02"); at >= 0; at = made.indexOf("PK\x01\x02", at + 4))
        if (made.mid(at + 46, 6) == "m1.mxf")
            record = at;
    ASSERT_GE(record, 0);
    // The claim is written little-endian, byte by byte: 200 MB is 209715200, 0x0C800000, giving
    // the bytes 00 00 80 0C.
    const quint32 claim = 200u * 1024 * 1024;
    for (int k = 0; k < 4; ++k)
        made[record + 24 + k] = static_cast<char>((claim >> (8 * k)) & 0xff);
    // The fuzzer's package is read from the source tree's fuzz crashes folder.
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
        // The first field of /proc/self/statm is the process's total size in pages.
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        statm >> pages;
        ASSERT_GT(pages, 0u);
        // The limit is the current size plus 96 MB, below the 200 MB claim, so reserving the claim
        // would throw bad_alloc; rlim_max is kept so the old limit can be set back.
        const rlimit tight{static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                               96u * 1024 * 1024,
                           before.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
        // imported starts true, so a bad_alloc also fails the EXPECT_FALSE below.
        bool imported = true;
        try {
            imported = ImportOpticianZip(path.toStdString(), m_opticianId);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "the claimed size was reserved";
        }
        // The old limit is set back before any check, so a failing check cannot leave the process
        // with little address space.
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
    // Added and refreshed rows both count as shown branches; the two flags are ignored.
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
    // Unset's destructor clears the hook on every way out of the test, including a fatal
    // assertion, so nothing calls into this BranchLog after it is gone.
    SetPatientTreeSync(&branches);
    const struct Unset
    {
        ~Unset() { SetPatientTreeSync(nullptr); }
    } unset;
    // A failed import must not change the current patient either.
    const int32_t currentBefore = CurrentPatient.id;
    // The optician's folder already holds the package's m1.mxf (same bytes) and another file.
    const QDir folder(QString::fromStdString(ExamFilesDir) + "/Bobs  Optics");
    ASSERT_TRUE(folder.mkpath("."));
    // m1.mxf holds the same bytes as the package's and other.mxf is unrelated; both must survive
    // each failure unchanged, since the import did not make them.
    for (const auto& [name, bytes] : {std::pair{"m1.mxf", "data of m1.mxf"}, std::pair{"other.mxf", "kept"}}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // told is the start the last message must have; by default it is the refusal start "Failed to
    // read <package>".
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
    // Each trigger aborts one statement of the import with "disk trouble": the patient update, the
    // first or third exam insert, or the first or second lens insert. The third-exam trigger, for
    // example, fires once two Exam rows exist.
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
        // The folder still holds only the two files; the import took back nothing it had not made.
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", "), "m1.mxf, other.mxf")
            << c.what;
        EXPECT_EQ(bytesOf("m1.mxf"), "data of m1.mxf") << c.what;
        EXPECT_EQ(bytesOf("other.mxf"), "kept") << c.what;
        // The trigger is named refuse each time, so it must be dropped before the next case
        // creates it.
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TRIGGER refuse"))) << c.what;
    }

    // A folder the import made goes again with its files.
    for (const char* name : {"m1.mxf", "other.mxf"})
        ASSERT_TRUE(QFile::remove(folder.filePath(name)));
    // The optician's folder is removed so that this import has to make it.
    ASSERT_TRUE(QDir().rmdir(folder.path()));
    {
        QSqlQuery q(DBConnection());
        ASSERT_TRUE(q.exec("CREATE TRIGGER refuse BEFORE INSERT ON Lens BEGIN SELECT RAISE(ABORT, 'x'); END"));
        ui.messages.clear();
        EXPECT_FALSE(ImportOpticianZip(zip, m_opticianId));
        unchanged("new folder");
        // The folder the failed import made is gone again, with its files.
        EXPECT_FALSE(QFileInfo::exists(folder.path()));
        ASSERT_TRUE(q.exec("DROP TRIGGER refuse"));
    }

    // A database another program holds stops the import before any file is made.
    {
        QSqlQuery wait(DBConnection());
        // A short busy timeout makes the import give up on the lock after 50 ms instead of
        // waiting; finish releases the statement.
        ASSERT_TRUE(wait.exec("PRAGMA busy_timeout = 50"));
        wait.finish();
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "OtherProgram");
        other.setDatabaseName(DBConnection().databaseName());
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        // BEGIN IMMEDIATE takes the write lock on a second connection to the same file and holds
        // it until ROLLBACK.
        ASSERT_TRUE(hold.exec("BEGIN IMMEDIATE"));
        ui.messages.clear();
        EXPECT_FALSE(ImportOpticianZip(zip, m_opticianId));
        ASSERT_EQ(ui.messages.size(), 1u);
        // The database is busy; the package itself is fine.
        EXPECT_EQ(ui.messages[0].text, "The package " + zip + " could not be imported.\n\nThe database is in use by "
                                       "another program (it is locked). Try again when the other program has "
                                       "finished with it.");
        // Only the message start differs from the refusals, so "The package " is checked there.
        unchanged("locked database", "The package ");
        EXPECT_FALSE(QFileInfo::exists(folder.path()));
        ASSERT_TRUE(hold.exec("ROLLBACK"));
        // Qt warns if a connection is removed while queries or QSqlDatabase handles still use it,
        // so the query and handle are dropped first.
        hold = QSqlQuery();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("OtherProgram");
    }

    // A database opened for reading only keeps nothing either.
    const QString database = DBConnection().databaseName();
    CloseDatabase();
    // With the file readable by its owner only, the reopened database is read-only and the
    // import's writes fail.
    ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner));
    QString path = database;
    ASSERT_TRUE(OpenDBAccess2000(path));
    ui.messages.clear();
    EXPECT_FALSE(ImportOpticianZip(zip, m_opticianId));
    unchanged("read-only database");
    EXPECT_FALSE(QFileInfo::exists(folder.path()));
    CloseDatabase();
    // Write permission is restored and the database reopened for the final import.
    ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(OpenDBAccess2000(path));

    // Nothing half-done stands in the way of the next import.
    ui.messages.clear();
    ASSERT_TRUE(ImportOpticianZip(zip, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    EXPECT_EQ(Rows("Patient"), 1);
    EXPECT_EQ(Rows("Exam"), 3);
    EXPECT_EQ(Rows("Lens"), 2);
    // The only branch shown is that of the patient the final import made current.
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
        // A leftover m1.mxf of other bytes that no row names is replaced with the package's bytes.
        QFile leftover(folder.filePath("m1.mxf"));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("<half");
    }
    std::vector<std::pair<std::string, QByteArray>> extra = entries;
    // planted.bin is named by no exam and must not be unpacked; K1.PAT begins with the Keratron
    // exam's name K1 and is unpacked.
    extra.push_back({"planted.bin", QByteArray(1000, 'p')});
    extra.push_back({"K1.PAT", "named: the Keratron exam's patient file"});
    const std::string withExtra = (Home() + "/extra.zip").toStdString();
    WriteZip(withExtra, extra);
    ASSERT_TRUE(ImportOpticianZip(withExtra, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    // Seven files: the package's six and K1.PAT.
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name).join(" "), "K1.ALB K1.PAT K1.PUP K1.TLB K1.XLB K1.ZLB m1.mxf");
    QFile m1(folder.filePath("m1.mxf"));
    ASSERT_TRUE(m1.open(QIODevice::ReadOnly));
    EXPECT_EQ(m1.readAll(), "data of m1.mxf");
    EXPECT_EQ(Rows("Exam"), 3);

    // A second package of the same patient: its exams share the stored files, which hold
    // the same bytes.
    ui.messages.clear();
    // The second import finds the stored files already holding the same bytes and shares them,
    // adding no file.
    EXPECT_TRUE(ImportOpticianZip(zip, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    EXPECT_EQ(Rows("Patient"), 2);
    EXPECT_EQ(Rows("Exam"), 6);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 7);

    // Only a stored file of other bytes is refused.
    QByteArray otherBytes = plain;
    // The document is unchanged; only the m1.mxf entry carries other bytes.
    WriteZip(path, {{"emailexport.xml", otherBytes}, {"m1.mxf", "other data of m1.mxf"}});
    ui.messages.clear();
    EXPECT_FALSE(ImportOpticianZip(path, m_opticianId));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Failed to read " + path +
                                           ": the exam file name \"m1.mxf\" clashes with the stored exam file \"m1.mxf\"");
    EXPECT_EQ(Rows("Exam"), 6);
    // The stored m1.mxf, read again through the open file, keeps its bytes.
    EXPECT_EQ(m1.seek(0) ? m1.readAll() : QByteArray(), "data of m1.mxf");

    // Only the Medmont exams stay stored; the package's Keratron exam comes before its Medmont one.
    {
        QSqlQuery q(DBConnection());
        // One Medmont row per patient stays, two in all, as the count at the end shows.
        ASSERT_TRUE(q.exec("DELETE FROM Exam WHERE FileName <> 'm1.mxf'"));
    }
    struct Case
    {
        const char* name;      // in place of m1.mxf
        std::string refusal;
    };
    // A name clashes when it begins another exam's name or another begins it: "m" begins the
    // stored "m1.mxf", "m1.mxf" begins "m1.mxf-other.mxf", and "K" begins the package's own "K1".
    // "a..b" and "S*" cannot name a file.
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
    // 20 << 20 is 20971520 bytes, 20.0 MB, above the 16.0 MB limit; the entry is refused though no
    // exam names it, and nothing of the package is stored.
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
    // Lists the ids of one patient's exams, which DeletePatient takes with the patient's id.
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
    // After the second patient is deleted, the first one's three exams still name all six files.
    ASSERT_TRUE(DeletePatient(second, examIds(second)));
    EXPECT_EQ(Rows("Exam"), 3);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 6);
    ASSERT_TRUE(DeletePatient(first, examIds(first)));
    // With no row left naming them, the last delete removes all six files.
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
    // Only m1.mxf comes with the document, so the Keratron exam K1 lacks its files.
    WriteZip(bare, {{"emailexport.xml", Unscrambled(entries.at(0).second)}, {"m1.mxf", "data of m1.mxf"}});
    ASSERT_TRUE(ImportOpticianZip(bare, m_opticianId));
    EXPECT_EQ(Rows("Exam"), 3);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    EXPECT_EQ(text.rfind("The package " + bare + " came without the files of these exams", 0), 0u) << text;
    EXPECT_NE(text.find("\nKeratron exam K1 of "), std::string::npos) << text;
    // m1.mxf came with the package, so it is not listed.
    EXPECT_EQ(text.find("m1.mxf"), std::string::npos) << text;
}

// The same package sent again with the file it lacked fills the stored exam's file: the exam
// then shows the cornea its file was made from. Only that exam's package fills it.
TEST_F(ImportTest, AnExamsFileSentAgainIsStoredAndShows)
{
    ASSERT_TRUE(InitialiseAnalyser());
    // A known toric cornea: flat R0 7.8, steep 7.5, P 0.8, flat axis 20; the analysis at the end
    // must find 7.8 and 7.5 again in the filled file.
    KnownCornea toric;
    toric.R0 = 7.8;
    toric.R0Steep = 7.5;
    toric.P = 0.8;
    toric.FlatAxis = 20;
    const std::string exportPath = ExamFilesDir + "/m1.mxf";
    WriteMedmontExport(exportPath, toric);
    QFile exported(QString::fromStdString(exportPath));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray examFile = exported.readAll();
    const std::string zip = (Home() + "/pkg.zip").toStdString();
    PackAndSwitch(zip);
    std::vector<std::pair<std::string, QByteArray>> withoutIt = ReadZip(zip);
    // Without its m1.mxf entry the package stores the Medmont exam with no file, and the message
    // names it.
    std::erase_if(withoutIt, [](const auto& entry) { return entry.first == "m1.mxf"; });
    const std::string bare = (Home() + "/bare.zip").toStdString();
    WriteZip(bare, withoutIt);
    ASSERT_TRUE(ImportOpticianZip(bare, m_opticianId));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("\nMedmont exam m1.mxf of "), std::string::npos) << ui.messages[0].text;
    ExamRecord exam = CurrentPatient.RightExams(1);
    ASSERT_EQ(exam.FileName, "m1.mxf");
    const QDir folder(QString::fromStdString(ExamFilesDir) + "/Bobs  Optics");

    // Another exam's file of the same name, or of a name that differs only in case, is no
    // fill of Ann's exam: it is refused as the clash it is, and nothing is written.
    KnownCornea steeper = toric;
    steeper.R0 = 7.4;
    steeper.R0Steep = 7.2;
    // steeper is the same cornea with other radii, giving a file of other bytes for the exams
    // below.
    WriteMedmontExport((Home() + "/other.mxf").toStdString(), steeper);
    QFile otherExport(Home() + "/other.mxf");
    ASSERT_TRUE(otherExport.open(QIODevice::ReadOnly));
    const QByteArray otherFile = otherExport.readAll();
    const QByteArray xml = Unscrambled(withoutIt.at(0).second);
    // Each document changes one thing of the m1.mxf exam (the patient, topographer, date, eye, P
    // value, flat axis or the case of the file name), so its file belongs to another exam and does
    // not fill Ann's.
    const struct
    {
        const char* what;
        QByteArray document;
        const char* name;
    } others[] = {
        {"Cara's exam", AsCaras(WithExamAttributes(xml, "m1.mxf", {{"dblR0Flat", "7.4"}, {"dblR0Steep", "7.2"}})),
         "m1.mxf"},
        {"another make", WithExamAttributes(xml, "m1.mxf", {{"strTopographer", "Zeiss"}}), "m1.mxf"},
        {"another day", WithExamAttributes(xml, "m1.mxf", {{"dtmDate", "06/03/2026 09:30:00"}}), "m1.mxf"},
        {"the other eye", WithExamAttributes(xml, "m1.mxf", {{"eye", "L"}}), "m1.mxf"},
        {"another p value", WithExamAttributes(xml, "m1.mxf", {{"dblPFlat", "0.7"}}), "m1.mxf"},
        {"another flat axis", WithExamAttributes(xml, "m1.mxf", {{"dblFlatAxis", "90"}}), "m1.mxf"},
        {"the name in other case", WithExamAttributes(xml, "m1.mxf", {{"strFileName", "M1.mxf"}}), "M1.mxf"},
    };
    for (const auto& other : others) {
        const std::string sent = (Home() + "/other.zip").toStdString();
        WriteZip(sent, {{"emailexport.xml", other.document}, {other.name, otherFile}});
        ui.messages.clear();
        EXPECT_FALSE(ImportOpticianZip(sent, m_opticianId)) << other.what;
        EXPECT_EQ(ui.messages.size() == 1 ? ui.messages[0].text : "",
                  "Failed to read " + sent + ": the exam file name \"" + other.name +
                      "\" clashes with the stored exam file \"" + other.name + "\"")
            << other.what;
        // Neither spelling of the name may appear in the folder.
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("m1.mxf"))) << other.what;
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("M1.mxf"))) << other.what;
        EXPECT_EQ(Rows("Patient"), 1) << other.what;
        EXPECT_EQ(Rows("Exam"), 3) << other.what;
    }

    // Ann's own package sent again fills her exam's file.
    ui.messages.clear();
    // Ann's unchanged package carries m1.mxf and this time fills her stored exam's file with no
    // message.
    ASSERT_TRUE(ImportOpticianZip(zip, m_opticianId)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    QFile stored(folder.filePath("m1.mxf"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), examFile);
    // exam is the record read before the fill, so analysing it reads the file just stored.
    AnalyseExam(exam);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_TRUE(CorneaModel.AnalysisOK);
    // The radii found match the cornea the file was made from to within 1e-6.
    EXPECT_NEAR(FinalSimK.FlatR0, 7.8, 1e-6);
    EXPECT_NEAR(FinalSimK.SteepR0, 7.5, 1e-6);
}

TEST_F(ImportTest, OpticianFolderNameDropsQuotesAndSlashes)
{
    // Quotes, slashes and backslashes are dropped: "Bob's /Optics\" loses ', / and \, leaving
    // "Bobs Optics". ".." and "'/'" both give an empty name.
    EXPECT_EQ(OpticianFolderName("Bob's /Optics\\"), "Bobs Optics");
    EXPECT_EQ(OpticianFolderName(".."), "");
    EXPECT_EQ(OpticianFolderName("'/'"), "");
}

} // namespace
