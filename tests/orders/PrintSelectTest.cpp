/*
 * Tests for the lens-order dialog and the order-log viewer, run against a default database seeded
 * with two lenses and a patient with one exam per eye. Each test builds a frmPrintSelect, picks
 * lenses with the per-eye buttons, queues answers in ui.answers and save paths in ui.paths for the
 * scripted user, clicks a command, and then checks ui.messages, the files on disk and the order
 * log. The failure tests check that a refused order writes no file and adds no log entry. Other
 * tests mount a small file system to run out of space, read the PDF back with pdftotext and
 * pdftoppm, and replace the e-mail window's modal open with a recorder.
 */
#include "FullDisk.h"
#include "OrdersTestEnv.h"

#include "catalogue/ProgramFolder.h"
#include "common/PlainFileName.h"
#include "database/DatabaseFile.h"
#include "database/LensStore.h"
#include "orders/LaboratoryDetails.h"
#include "orders/OrderLog.h"
#include "exchange/frmEmail.h"
#include "orders/frmOrderLensesHelp.h"
#include "orders/frmOrderSummary.h"
#include "orders/frmPrintSelect.h"
#include "spinex1/Spinex1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <map>

namespace {

// Joins a toric lens's flat and steep radii in a row's details, as the left-eye row check expects.
const QString Times = QStringLiteral(" \u00D7 ");

// A rigid lens with three back zones. Its first radius and last diameter are the two numbers the
// selection row shows.
LensRecord MultiCurveLens()
{
    LensRecord l;
    l.design_id = 70;
    l.design = "Kilbarra Tri";
    l.is_rigid_lens = true;
    l.is_lens_ok = true;
    l.back_surface.n = 3;
    l.back_surface.r(1) = 7.8;
    l.back_surface.r(2) = 8.3;
    l.back_surface.r(3) = 9.1;
    l.back_surface.d(1) = 7.6;
    l.back_surface.d(2) = 8.8;
    l.back_surface.d(3) = 9.6;
    l.bvp = -3.25;
    l.tc = 0.18;
    l.rigid_material.mat_name = "Boston XO";
    l.tint = "Blue";
    Date::Make(2026, 3, 5, 15, 0, 1, l.date_fitted);
    return l;
}

// A rigid toric lens with two zones. Its first zone has a steeper second radius and a second
// power, so its row and PDF use the toric layout.
LensRecord VeloraLens()
{
    LensRecord l;
    l.design_id = 403;
    l.design = "Velora Toric";
    l.is_rigid_lens = true;
    l.is_lens_ok = true;
    l.back_surface.n = 2;
    l.back_surface.r(1) = 7.9;
    l.back_surface.r_steep(1) = 7.55;
    l.back_surface.d(1) = 8.0;
    l.back_surface.d(2) = 9.8;
    l.bvp = -2;
    l.bvp_steep = -3.5;
    l.rigid_material.mat_name = "Optimum";
    l.tint = "Green";
    return l;
}

// A manually keyed exam. The flat radius and axis become the "flat along axis" keratometry text,
// and the steep radius becomes the second keratometry line.
ExamRecord ManualExam(int id, double flat, double steep, double axis, bool left)
{
    ExamRecord e;
    e.id = id;
    e.Topographer = "Manual";
    e.R0Flat = flat;
    e.R0Steep = steep;
    e.FlatAxis = axis;
    e.IsLeftEye = left;
    Date::Make(2026, 3, 5, 14, 7, 0, e.date);
    return e;
}

// LensCount is raised together with each added reference so the count always matches LensRefs.
void AddLens(ExamRecord& exam, int32_t lensId)
{
    exam.LensRefs.Add({lensId, exam.id, std::to_string(lensId)});
    ++exam.LensCount;
}

// A patient with one right exam (a multi-curve lens and a lens that cannot be loaded) and
// one left exam (a toric Velora), in the default database.
class PrintSelectTest : public OrdersTest
{
protected:
    // The lens ids are assigned by SaveLens, so each reference is added after its save. The right
    // exam also refers to id 9999, which is never saved, so that lens is the one that cannot be
    // loaded.
    void SetUp() override
    {
        OrdersTest::SetUp();
        ASSERT_TRUE(SetUpProgramFolder(CORVIA_DEFAULTS_DIR));
        QString path;
        // Opens the database the lenses are saved into. TearDown closes it again.
        ASSERT_TRUE(OpenDBAccess2000(path));
        LensRecord a = MultiCurveLens();
        ASSERT_TRUE(SaveLens(a));
        LensRecord c = VeloraLens();
        ASSERT_TRUE(SaveLens(c));
        ExamRecord right = ManualExam(11, 7.8, 7.65, 180, false);
        AddLens(right, a.id);
        AddLens(right, 9999);
        ExamRecord left = ManualExam(12, 7.9, 7.7, 175, true);
        AddLens(left, c.id);
        PatientRecord& p = CurrentPatient;
        p.FirstName = "John";
        p.LastName = "Smith";
        p.RightExams.Add(right);
        p.LeftExams.Add(left);
        // The exam counts are set by hand, matching the one exam added to each eye.
        p.RightExamCount = p.LeftExamCount = 1;
        p.rt_sph_pwr = -3;
        p.rt_cyl_pwr = -0.5;
        p.rt_axis = 180;
        p.rt_bvd = 12;
        p.lt_sph_pwr = -2;
        p.lt_bvd = 12;
        p.Notes = "Deliver by Friday";
        UserDetails.AccountNumber = "AB12";
        UserDetails.PracticeName = "Eyes R Us";
        // Clears the messages left over from setup, so each test counts only the messages its own
        // clicks produce.
        ui.messages.clear();
    }
    void TearDown() override
    {
        CloseDatabase();
        OrdersTest::TearDown();
    }

    // Counts the order log's entries by loading them all.
    static int LogLines() { return static_cast<int>(LoadOrderSummaries().size()); }
};

TEST_F(PrintSelectTest, ListsEachExamWithItsLoadableLenses)
{
    frmPrintSelect w;
    EXPECT_EQ(w.windowTitle(), "Order Lenses");
    EXPECT_EQ(w.lblPx->text(), "Patient: JOHN SMITH");
    // One row for the exam and one for the loadable lens. The reference to 9999 gets no row and no
    // selection button.
    ASSERT_EQ(w.rowsRight.size(), 2u);
    EXPECT_EQ(w.rowsRight[0].type->text(), "Manual Exam");
    EXPECT_EQ(w.rowsRight[0].date->text(), "05/Mar/2026 14:07");
    EXPECT_EQ(w.rowsRight[1].type->text(), "Kilbarra Tri");
    // The details show the first back radius, then the last zone's diameter (9.6), then the power.
    EXPECT_EQ(w.rowsRight[1].details->text(), "7.80 / 9.60 /  -3.25");
    EXPECT_EQ(w.rowsRight[1].date->text(), "05/3/26 15:00:01");
    EXPECT_EQ(w.btnRight.size(), 1u);
    ASSERT_EQ(w.rowsLeft.size(), 2u);
    EXPECT_EQ(w.rowsLeft[0].date->text(), "05/Mar/2026");
    EXPECT_EQ(w.rowsLeft[1].details->text(), "7.90" + Times + "7.55 / 9.80 /  -2.00");
    // Row tops of 100 and 350 are scaled by integer division by 15, so the rows sit at 6 and 23
    // pixels.
    EXPECT_EQ(w.rowsRight[0].type->y(), 100 / 15);
    EXPECT_EQ(w.rowsRight[1].type->y(), 350 / 15);
}

TEST_F(PrintSelectTest, SoftLensRowShowsItsOwnDiameter)
{
    LensRecord soft;
    soft.design_id = 212;
    soft.is_lens_ok = true;
    soft.back_surface.n = 1;
    soft.back_surface.r(1) = 8.6;
    soft.back_surface.d(1) = 14.2;
    soft.bvp = -1;
    // PrintSelectRules::LensDetails takes the diameter from the lens record itself, here its
    // single zone's 14.2.
    EXPECT_EQ(PrintSelectRules::LensDetails(soft), "8.60 / 14.20 /  -1.00");
    soft.is_lens_ok = false;
    // When the lens is not marked OK, the diameter shows as 0.00 while the radius and power still
    // show.
    EXPECT_EQ(PrintSelectRules::LensDetails(soft), "8.60 / 0.00 /  -1.00");
}

TEST_F(PrintSelectTest, CommandsAreEnabledWhileSomeEyeHasALens)
{
    frmPrintSelect w;
    // No lens is chosen yet, so printing, PDF and the solutions group all start disabled.
    EXPECT_FALSE(w.cmdPrint->isEnabled());
    EXPECT_FALSE(w.cmdMakePDF->isEnabled());
    EXPECT_FALSE(w.fmSolutions->isEnabled());
    EXPECT_EQ(w.cmdCancel->text(), "Cancel");
    w.btnRight[0]->click();
    w.btnLeft[0]->click();
    EXPECT_TRUE(w.cmdPrint->isEnabled());
    // Command1[0] clears the right eye, which unchecks its button. Because the left eye is still
    // chosen, Print To PDF stays enabled.
    w.Command1[0]->click();
    EXPECT_TRUE(w.cmdMakePDF->isEnabled());
    EXPECT_FALSE(w.btnRight[0]->isChecked());
    // Command1[1] clears the left eye. With no eye chosen, the commands and the solution boxes are
    // disabled again.
    w.Command1[1]->click();
    EXPECT_FALSE(w.cmdPrint->isEnabled());
    EXPECT_FALSE(w.fmSolutions->isEnabled());
    EXPECT_FALSE(w.cmbSolutions[0]->isEnabled());
    w.btnLeft[0]->click();
    w.chkSupplySolutions->setChecked(true);
    // Choosing a lens again and ticking the supply box enables the solution boxes, here the third
    // one.
    EXPECT_TRUE(w.cmbSolutions[2]->isEnabled());
}

TEST_F(PrintSelectTest, AShownEngravingBoxGivesTheOrderedLensItsEngraving)
{
    frmPrintSelect w;
    // Hidden as configured, with "None" and the eye's letter.
    for (int e = 0; e < 2; ++e) {
        EXPECT_TRUE(w.cmbEngrave[e]->isHidden());
        EXPECT_TRUE(w.lblEngrave[e]->isHidden());
        EXPECT_FALSE(w.cmbEngrave[e]->isEnabled());
        EXPECT_EQ(w.cmbEngrave[e]->currentText(), "None");
        // Item 0 is "None" and item 1 is the eye's letter, so index 1 later selects the right
        // eye's letter.
        EXPECT_EQ(w.cmbEngrave[e]->itemText(1), e == 0 ? "R" : "L");
    }
    EXPECT_EQ(w.lblEngrave[0]->text(), "Engrave Rt");
    // A laboratory that shows the right eye's box.
    w.lblEngrave[0]->setVisible(true);
    w.cmbEngrave[0]->setVisible(true);
    w.btnRight[0]->click();
    w.btnLeft[0]->click();
    EXPECT_TRUE(w.cmbEngrave[0]->isEnabled());
    w.cmbEngrave[0]->setCurrentIndex(1);
    // Clear puts "None" back and disables the box until a lens is chosen again.
    w.Command1[0]->click();
    EXPECT_EQ(w.cmbEngrave[0]->currentText(), "None");
    EXPECT_FALSE(w.cmbEngrave[0]->isEnabled());
    w.btnRight[0]->click();
    // The combo is editable. Typing at the end of "None" produces the free text "None dot", which
    // is what the order must carry.
    QTest::keyClick(w.cmbEngrave[0]->lineEdit(), Qt::Key_End);
    QTest::keyClicks(w.cmbEngrave[0]->lineEdit(), " dot");
    ui.paths = {(Home() + "/pdf/AB12_JOHN_SMITH").toStdString()};
    // Yes answers the question about missing solutions. The path has no extension, and the check
    // below shows the saved file gains ".pdf".
    ui.answers = {MsgAnswer::Yes};  // no solutions
    w.cmdMakePDF->click();
    ASSERT_TRUE(QFile::exists(Home() + "/pdf/AB12_JOHN_SMITH.pdf"));
    EXPECT_EQ(OrderSelection.RightLens.engrave.Trimmed(), "None dot");
    // The left eye has no lens chosen, so its engraving is "N/A" rather than the box's text.
    EXPECT_EQ(OrderSelection.LeftLens.engrave.Trimmed(), "N/A");
}

TEST_F(PrintSelectTest, SolutionsCheckStopsTheCommandWithItsMessages)
{
    frmPrintSelect w;
    w.btnRight[0]->click();
    // No answers the missing-solutions question, which stops the command before any save dialog
    // opens.
    ui.answers = {MsgAnswer::No};
    w.cmdMakePDF->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "IMPORTANT MESSAGE: You have not added any solutions to this order. Are you sure?");
    EXPECT_EQ(ui.messages[0].title, "Print order");
    EXPECT_EQ(w.cmdCancel->text(), "Cancel");

    w.chkSupplySolutions->setChecked(true);
    w.cmdMakePDF->click();
    // With supply ticked but every quantity at zero, the quantity check refuses the order.
    EXPECT_EQ(ui.messages.back().text, "Please select a valid quantity for selected solutions");

    w.spxSolutions[1]->SetValue(2);
    w.cmdMakePDF->click();
    // A quantity without a product is refused. The message numbers the solutions from 1, so
    // spinner index 1 is "solution 2".
    EXPECT_EQ(ui.messages.back().text, "Please select the product of solution 2, or set its quantity to 0");
    EXPECT_EQ(ui.messages.size(), 3u);
    // None of the three refusals wrote a log entry, and the Cancel button keeps its label.
    EXPECT_EQ(LogLines(), 0);
    EXPECT_EQ(w.cmdCancel->text(), "Cancel");
}

TEST_F(PrintSelectTest, DefaultPdfNamesFollowAccountAndNames)
{
    struct Case
    {
        const char* account;
        const char* first;
        const char* last;
        const char* want;
    };
    // The name is the account and the upper-cased first and last names joined by underscores, with
    // ".PDF" added. An empty first name leaves a double underscore, both names empty leave
    // "AB12_.PDF", and an empty account leaves a leading underscore.
    for (const Case& c : {Case{"AB12", "John", "Smith", "AB12_JOHN_SMITH.PDF"},
                          Case{"AB12", "", "Smith", "AB12__SMITH.PDF"}, Case{"AB12", "", "", "AB12_.PDF"},
                          Case{"", "John", "Smith", "_JOHN_SMITH.PDF"}}) {
        UserDetails.AccountNumber = c.account;
        CurrentPatient.FirstName = c.first;
        CurrentPatient.LastName = c.last;
        frmPrintSelect w;
        EXPECT_EQ(w.Rules().DefaultPdfName(), c.want);
    }
    // Slashes, backslashes and newlines each become an underscore. A bare ".." gets a leading
    // underscore, so a cleaned name never climbs out of its folder.
    EXPECT_EQ(PlainFileName("A/B\\C\nD.PDF"), "A_B_C_D.PDF");
    EXPECT_EQ(PlainFileName(".."), "_..");
    EXPECT_TRUE(IsPlainFileName(PlainFileName("../x")));
}

TEST_F(PrintSelectTest, CancelledSaveWritesAndLogsNothing)
{
    frmPrintSelect w;
    w.btnRight[0]->click();
    // ui.paths is empty, so the save dialog returns no path, as if the user cancelled.
    ui.answers = {MsgAnswer::Yes};
    w.cmdMakePDF->click();
    EXPECT_EQ(LogLines(), 0);
    EXPECT_TRUE(QDir(Home() + "/pdf").entryList(QDir::Files).isEmpty());
    // The button turns to "Close" even though the save was cancelled and nothing was written.
    EXPECT_EQ(w.cmdCancel->text(), "Close");
}

TEST_F(PrintSelectTest, NoPrinterGivesAMessageAndNothingIsLogged)
{
    // The test only runs where there is no default printer. Otherwise printing would really
    // happen.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    frmPrintSelect w;
    w.btnRight[0]->click();
    ui.answers = {MsgAnswer::Yes};
    w.cmdPrint->click();
    // The first message is the solutions question. The second is the refusal.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "No printer is installed, so the order cannot be printed. Nothing was logged.\n"
                                   "Connect a printer, or use Print To PDF.");
    EXPECT_EQ(LogLines(), 0);
}

TEST_F(PrintSelectTest, LensWithZoneCountOutsideTheTablesIsRefused)
{
    frmPrintSelect w;
    // EyeOf(true) is the right eye. Setting eleven zones puts the lens outside the order's 1-to-10
    // zone tables.
    w.Rules().EyeOf(true).lenses[0].back_surface.n = 11;
    w.btnRight[0]->click();
    ui.answers = {MsgAnswer::Yes};
    ui.paths = {(Home() + "/pdf/x.pdf").toStdString()};
    w.cmdMakePDF->click();
    EXPECT_EQ(ui.messages.back().text,
              "The right lens has 11 back zones; an order can only hold lenses of 1 to 10 zones. Nothing was printed.");
    // The queued path is still unused, so the zone check runs before the save dialog is asked.
    EXPECT_EQ(ui.paths.size(), 1u);
    EXPECT_EQ(LogLines(), 0);
}

TEST_F(PrintSelectTest, NameThatGainsItsExtensionReplacesAFileOnlyWhenConfirmed)
{
    const QString existing = Home() + "/pdf/order.pdf";
    WriteBytes(existing, "old");
    frmPrintSelect w;
    w.btnRight[0]->click();
    // Yes answers the solutions question. No declines replacing "order.pdf", which the typed name
    // "order" only matches once ".pdf" is added.
    ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
    ui.paths = {(Home() + "/pdf/order").toStdString()};
    w.cmdMakePDF->click();
    EXPECT_EQ(ui.messages.back().title, "Save PDF As");
    EXPECT_EQ(ReadBytes(existing), "old");
    EXPECT_EQ(LogLines(), 0);
}

// Orders carry patient data: a new PDF, its new folder and a new order log are the user's alone.
TEST_F(PrintSelectTest, TheOrderPdfItsFolderAndTheLogAreTheUsersAlone)
{
    // Removing the pdf folder makes the command create it, so the folder's permissions can be
    // checked as well.
    ASSERT_TRUE(QDir(Home() + "/pdf").removeRecursively());
    frmPrintSelect w;
    w.btnRight[0]->click();
    ui.answers = {MsgAnswer::Yes};
    ui.paths = {(Home() + "/pdf/order.pdf").toStdString()};
    w.cmdMakePDF->click();
    ASSERT_EQ(LogLines(), 1);
    using std::filesystem::perms;
    auto permissions = [](const QString& path) { return std::filesystem::status(path.toStdString()).permissions(); };
    // The folder must be owner-only (0700), and the PDF and the log owner read and write only
    // (0600).
    EXPECT_EQ(permissions(Home() + "/pdf"), perms::owner_all);
    EXPECT_EQ(permissions(Home() + "/pdf/order.pdf"), perms::owner_read | perms::owner_write);
    EXPECT_EQ(permissions(Home() + "/OrderSummary.txt"), perms::owner_read | perms::owner_write);
}

// A program folder on a disk with a few kB left: Print To PDF into another folder makes the
// PDF and says the order was not logged, and the log keeps every order it held; a PDF that
// cannot be written on the full disk is refused with the reason, leaves no file and logs nothing.
TEST_F(PrintSelectTest, OnAFullDiskTheOrderLogKeepsItsOrdersAndThePdfIsRefused)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString full = other.filePath("full");
    FullDisk disk(full);
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    // Points the program's home at the small file system, so the order log is written there.
    qputenv("CORVIA_HOME", QFile::encodeName(full));
    OrderRecord.LastName = "Earlier";
    // Sixty appended entries make the log larger than the 8 kB left free, so writing a longer copy
    // cannot fit.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(AppendOrderSummary());
    const QByteArray log = ReadBytes(full + "/OrderSummary.txt");
    // Room for the log's small lock file and a part of the longer log, which the file system
    // takes without a word.
    ASSERT_GT(log.size(), 8 * 1024);
    // Leaves 8 kB free on the small disk.
    ASSERT_TRUE(disk.Fill(8 * 1024));
    ui.messages.clear();

    frmPrintSelect w;
    w.btnRight[0]->click();
    ui.answers = {MsgAnswer::Yes};
    // The PDF goes to a folder on another disk, so it succeeds while the log on the full disk
    // fails.
    ui.paths = {other.filePath("order.pdf").toStdString()};
    w.cmdMakePDF->click();
    EXPECT_TRUE(QFile::exists(other.filePath("order.pdf")));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "The order log " + (full + "/OrderSummary.txt").toStdString() +
                                           " cannot be written. The disk is full. This order was not logged; the "
                                           "log keeps the orders it held.");
    // The log's bytes are unchanged, so a failed append never truncates the entries it already
    // held.
    EXPECT_EQ(ReadBytes(full + "/OrderSummary.txt"), log);

    // Without an argument, Fill leaves no free space at all, so a PDF on this disk cannot be
    // written.
    ASSERT_TRUE(disk.Fill());
    ui.answers = {MsgAnswer::Yes};
    ui.paths = {(full + "/order.pdf").toStdString()};
    w.cmdMakePDF->click();
    EXPECT_EQ(ui.messages.back().text, "The PDF " + (full + "/order.pdf").toStdString() +
                                           " cannot be written (The disk is full).");
    EXPECT_FALSE(QFile::exists(full + "/order.pdf"));
    EXPECT_EQ(ReadBytes(full + "/OrderSummary.txt"), log);
    // The log still holds only the sixty earlier entries.
    EXPECT_EQ(LogLines(), 60);
}

// An order PDF already on a disk with only a few kB left: Print To PDF onto it again meets a
// disk that takes part of the new PDF. The user is told the disk is full, the older PDF keeps
// every byte and nothing is logged.
TEST_F(PrintSelectTest, APdfThatOnlyPartlyFitsKeepsTheOlderPdfAndSaysTheDiskIsFull)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString full = other.filePath("full");
    const QString pdf = full + "/order.pdf";
    // Each pass mounts a fresh small disk and leaves a different amount free. Each amount is below
    // the first PDF's size, so the second write always fits only in part.
    for (const qint64 leaveFree : {8 * 1024, 12 * 1024, 16 * 1024}) {
        FullDisk disk(full);
        if (!disk.Mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        frmPrintSelect w;
        w.btnRight[0]->click();
        ui.answers = {MsgAnswer::Yes};
        ui.paths = {pdf.toStdString()};
        // The first PDF is written on the empty disk and logged, giving the log its one entry.
        w.cmdMakePDF->click();
        const QByteArray older = ReadBytes(pdf);
        ASSERT_GT(older.size(), leaveFree) << leaveFree;
        ASSERT_TRUE(disk.Fill(leaveFree));
        ui.messages.clear();

        ui.answers = {MsgAnswer::Yes};
        ui.paths = {pdf.toStdString()};
        w.cmdMakePDF->click();
        ASSERT_FALSE(ui.messages.empty()) << leaveFree;
        EXPECT_EQ(ui.messages.back().text, "The PDF " + pdf.toStdString() + " cannot be written (The disk is full).")
            << leaveFree;
        // The older PDF keeps every byte, so the new PDF must not replace it until the whole file
        // is written.
        EXPECT_EQ(ReadBytes(pdf), older) << leaveFree;
        EXPECT_EQ(LogLines(), 1) << leaveFree;
        // Removes the log so the next pass starts counting from zero again.
        QFile::remove(Home() + "/OrderSummary.txt");
    }
}

// One word of `pdftotext -bbox`, in millimetres.
struct Word
{
    // The word's box edges, already converted to millimetres, with y measured down from the top of
    // the page.
    double xMin, yMin, xMax, yMax;
};

// Maps each word's text to its box. A multimap is used because words such as "RIGHT" or numbers
// can appear more than once. If pdftotext fails or is missing, the map is empty and every WordAt
// check reports "no word".
std::multimap<QString, Word> PdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // pdftotext writes its bbox HTML to standard output because the output file is "-".
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::multimap<QString, Word> words;
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = re.globalMatch(html);
    // pdftotext gives points. One point is 25.4/72 mm, so 72 pt becomes 25.4 mm.
    const double mm = 25.4 / 72.0;
    while (it.hasNext()) {
        const auto m = it.next();
        QString text = m.captured(5);
        // Undoes the two HTML escapes that can appear in the order's words, so words such as "&"
        // compare as typed.
        text.replace(QStringLiteral("&apos;"), QStringLiteral("'")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.insert({text, {m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                             m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm}});
    }
    return words;
}

enum class Edge { Left, Right, Centre };

// Some occurrence of the word stands with its edge at x and its top at y, within 0.5 mm.
::testing::AssertionResult WordAt(const std::multimap<QString, Word>& words, const QString& text, Edge edge,
                                  double x, double y)
{
    // Every occurrence of the text is tried, and the first one within tolerance passes.
    auto [from, to] = words.equal_range(text);
    if (from == to)
        return ::testing::AssertionFailure() << "no word [" << text.toStdString() << "]";
    std::string seen;
    for (auto it = from; it != to; ++it) {
        const Word& w = it->second;
        // Centre is the midpoint of the box, used for column headings that are centred over their
        // values.
        const double at = edge == Edge::Left ? w.xMin : edge == Edge::Right ? w.xMax : (w.xMin + w.xMax) / 2;
        if (std::abs(at - x) <= 0.5 && std::abs(w.yMin - y) <= 0.5)
            return ::testing::AssertionSuccess();
        // Collects every position tried, so a failure shows where each occurrence actually stood.
        seen += " (" + std::to_string(at) + ", " + std::to_string(w.yMin) + ")";
    }
    return ::testing::AssertionFailure() << text.toStdString() << " not at (" << x << ", " << y << "):" << seen;
}

TEST_F(PrintSelectTest, PdfOrderOfBothEyesReadsBackAtThePagePositions)
{
    ExamRecord shown = ManualExam(77, 7.1, 7.0, 90, false);
    // Sets the working exam and both keratometry values to known values, so the checks after
    // printing can show they were restored.
    CurrentExam = shown;
    FinalSimK.FlatR0 = 7.1;
    InstrumentSimK.FlatR0 = 6.9;
    // Sets the laboratory details that the PDF header prints.
    WriteLaboratoryDetails({"Lens Lab", "1 High St", "0123", "orders@lab.example"});

    frmPrintSelect w;
    w.btnRight[0]->click();
    w.btnLeft[0]->click();
    w.chkSupplySolutions->setChecked(true);
    // The solution product is added to the combo by hand before it is selected.
    w.cmbSolutions[1]->addItem("Boston Simplus");
    w.cmbSolutions[1]->setCurrentText("Boston Simplus");
    w.spxSolutions[1]->SetValue(2);
    const QString pdf = Home() + "/pdf/AB12_JOHN_SMITH.pdf";
    ui.paths = {(Home() + "/pdf/AB12_JOHN_SMITH").toStdString()};
    w.cmdMakePDF->click();
    ASSERT_TRUE(QFile::exists(pdf)) << (ui.messages.empty() ? "" : ui.messages.back().text);
    // With solutions supplied, no question is asked, and a successful order gives no message at
    // all.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w.cmdCancel->text(), "Close");

    // The order is logged, and the working state is what it was.
    const std::vector<OrderLogRecord> log = LoadOrderSummaries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].Emailed);
    EXPECT_TRUE(log[0].RightEye.Ordered && log[0].LeftEye.Ordered);
    EXPECT_EQ(log[0].Notes, "Deliver by Friday");
    EXPECT_EQ(CurrentExam.id, 77);
    EXPECT_EQ(FinalSimK.FlatR0, 7.1);
    EXPECT_EQ(InstrumentSimK.FlatR0, 6.9);
    // The left exam's keratometry comes from the exam itself: flat 7.90 along its 175 axis.
    EXPECT_EQ(OrderSelection.LeftExam.Spare1, "7.90 along 175 ");
    EXPECT_EQ(OrderSelection.RightLens.engrave.Trimmed(), "N/A");

    const auto words = PdfWords(pdf);
    // Header, frame and solutions.
    EXPECT_TRUE(WordAt(words, "ORDER", Edge::Left, 45, 9.5));
    EXPECT_TRUE(WordAt(words, "Practice:", Edge::Left, 40, 18));
    EXPECT_TRUE(WordAt(words, "AB12", Edge::Left, 80, 23));
    EXPECT_TRUE(WordAt(words, "RIGHT", Edge::Left, 20, 33));
    EXPECT_TRUE(WordAt(words, "LEFT", Edge::Left, 20, 150));
    EXPECT_TRUE(WordAt(words, "Notes:", Edge::Left, 20, 268));
    EXPECT_TRUE(WordAt(words, "Deliver", Edge::Left, 40, 269));
    EXPECT_TRUE(WordAt(words, "Lens", Edge::Left, 40, 280));
    EXPECT_TRUE(WordAt(words, "SUPPLY", Edge::Left, 121, 42));
    EXPECT_TRUE(WordAt(words, "Boston", Edge::Left, 121, 51));
    EXPECT_TRUE(WordAt(words, "Quantity:", Edge::Left, 121, 56));
    // Right eye: common rows and the multi-curve table.
    EXPECT_TRUE(WordAt(words, "Instrument", Edge::Left, 20, 41));
    EXPECT_TRUE(WordAt(words, "Manual", Edge::Left, 52, 41));
    EXPECT_TRUE(WordAt(words, "05-Mar-26", Edge::Left, 52, 48));
    EXPECT_TRUE(WordAt(words, "Kilbarra", Edge::Left, 52, 83));
    EXPECT_TRUE(WordAt(words, "Rad", Edge::Centre, 60, 91));
    EXPECT_TRUE(WordAt(words, "Diam", Edge::Centre, 82, 91));
    EXPECT_TRUE(WordAt(words, "7.80", Edge::Right, 68, 98));
    EXPECT_TRUE(WordAt(words, "9.60", Edge::Right, 90, 112));
    EXPECT_TRUE(WordAt(words, "-3.25", Edge::Right, 68, 135));
    EXPECT_TRUE(WordAt(words, "0.18", Edge::Right, 68, 142));
    // Left eye: common rows and the toric Velora labels.
    EXPECT_TRUE(WordAt(words, "Keratometry", Edge::Left, 20, 179));
    EXPECT_TRUE(WordAt(words, "Brevan", Edge::Left, 52, 186));
    EXPECT_TRUE(WordAt(words, "Base", Edge::Left, 20, 215));
    // The toric layout right-aligns the steep radius and steep power in a column to the right of
    // the plain right-eye table's values.
    EXPECT_TRUE(WordAt(words, "7.55", Edge::Right, 73.8, 215));
    EXPECT_TRUE(WordAt(words, "9.80", Edge::Right, 63, 222));
    EXPECT_TRUE(WordAt(words, "-3.50", Edge::Right, 75.6, 229));

    // The coloured bars, by pixel colour at 96 dpi.
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
             dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // Converts millimetres to pixels at 96 dpi. For example, 190 mm gives 190 × 96 / 25.4 ≈ 718.1,
    // which rounds to pixel 718.
    auto px = [&](double xmm, double ymm) { return page.pixelColor(qRound(xmm * 96 / 25.4), qRound(ymm * 96 / 25.4)); };
    EXPECT_EQ(px(190, 8), QColor(220, 220, 220));
    EXPECT_EQ(px(195, 140), QColor(229, 229, 229));
    EXPECT_EQ(px(150, 15.25), QColor(255, 0, 0));
    EXPECT_EQ(px(5, 100), QColor(255, 255, 255));
    bool green = false;
    // The bar is thin, so the test scans 60.5 to 61.7 mm in 0.1 mm steps and passes if any row
    // there is strongly green.
    for (double y = 60.5; y <= 61.7; y += 0.1)
        green = green || (px(160, y).green() > 200 && px(160, y).red() < 150);
    EXPECT_TRUE(green);
    QDir().mkpath(CORVIA_ARTEFACT_DIR);
    // Saves the rendered page and the dialog as test artefacts for inspection.
    page.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/order-page.png"));
    w.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/order-dialog.png"));
}

// The hidden Email command: the order PDF in the pdf folder, then the e-mail window on it.
class PrintSelectEmailTest : public PrintSelectTest
{
protected:
    void SetUp() override
    {
        PrintSelectTest::SetUp();
        CurrentPatient.id = 5; // the e-mail window asks for a patient first
        // Replaces the e-mail window's modal open with a recorder and keeps the hook it replaced.
        m_before = frmEmail::SetModalOpen([this](frmEmail& w) {
            opened.push_back(w.txtInfo->text().toStdString() + "|" + w.txtMailBody->toPlainText().toStdString());
        });
    }
    void TearDown() override
    {
        // Puts back the hook that SetUp replaced.
        frmEmail::SetModalOpen(m_before);
        PrintSelectTest::TearDown();
    }

    // Each entry is "status|body", joined with a bar so the whole window can be compared as one
    // string.
    std::vector<std::string> opened; // status line and body of each e-mail window opened

private:
    // The hook that was in place before SetUp, restored in TearDown.
    frmEmail::ModalOpen m_before;
};

TEST_F(PrintSelectEmailTest, EmailMakesTheOrderPdfWithTheInstrumentKeratometryAndLogsNothing)
{
    // Marks solutions as already chosen, so the e-mail path asks no solutions question.
    OrderSelection.SolutionsChosen = true;
    ExamRecord shown = ManualExam(77, 7.1, 7.0, 90, false);
    CurrentExam = shown;
    frmPrintSelect w;
    // The Email command starts hidden and disabled, and it is only enabled once a lens is chosen.
    EXPECT_FALSE(w.cmdEmail->isVisible() || w.cmdEmail->isEnabled());
    w.btnRight[0]->click();
    w.btnLeft[0]->click();
    EXPECT_TRUE(w.cmdEmail->isEnabled());
    w.cmdEmail->click();
    // The e-mail PDF is named from the practice name and the last name, not the account-based
    // default name, and it is saved in the pdf folder.
    const QString pdf = Home() + "/pdf/Eyes R Us_Smith.PDF";
    EXPECT_TRUE(QFile::exists(pdf));
    // The new PDF becomes the attachment that the e-mail window shows.
    EXPECT_EQ(AttachmentPath, pdf.toStdString());
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    // E-mailing makes the PDF but writes no log entry.
    EXPECT_EQ(LogLines(), 0);
    EXPECT_EQ(w.cmdCancel->text(), "Close");
    EXPECT_TRUE(OrderSelection.SolutionsChosen);
    EXPECT_EQ(CurrentExam.id, 77);
    // Typed keratometry: the exams' own values, flat along its axis.
    EXPECT_EQ(OrderSelection.RightExam.Spare1, "7.80 along 180 ");
    EXPECT_EQ(OrderSelection.RightExam.Spare2, "7.65");
    EXPECT_EQ(OrderSelection.LeftExam.Spare1, "7.90 along 175 ");
    EXPECT_EQ(OrderSelection.OrderNotes, "Deliver by Friday");
    EXPECT_EQ(opened, (std::vector<std::string>{"Attached File - Eyes R Us_Smith.PDF|"
                                                 "Please find attached my order for patient John Smith"}));

    // Under a decimal-comma locale the order's numbers keep their point.
    ScopedLocale german("de_DE");
    CurrentPatient.Notes.clear();
    frmPrintSelect again;
    again.btnLeft[0]->click();
    again.cmdEmail->click();
    EXPECT_EQ(OrderSelection.LeftExam.Spare1, "7.90 along 175 ");
    EXPECT_EQ(OrderSelection.LeftExam.Spare2, "7.70");
    // With the notes cleared, the order carries the fixed "no notes" text instead of an empty
    // line.
    EXPECT_EQ(OrderSelection.OrderNotes, "NO CLINICAL NOTES ADDED");
    // Only the left eye was chosen in this dialog, so the right eye is not part of this order.
    EXPECT_FALSE(OrderSelection.RightChosen);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(PrintSelectEmailTest, AnEmailWhosePdfFailsNeverHandsOnAnOlderAttachment)
{
    // Puts an older file in place as the current attachment, to check it is not reused when the
    // new PDF fails.
    const QString older = Home() + "/XMLExport/AB12_Smith.ZIP";
    QDir().mkpath(Home() + "/XMLExport");
    WriteBytes(older, "PK");
    AttachmentPath = older.toStdString();
    frmPrintSelect w;
    // Eleven zones make the PDF fail, as in the zone-count test.
    w.Rules().EyeOf(true).lenses[0].back_surface.n = 11;
    w.btnRight[0]->click();
    w.cmdEmail->click();
    // The failed PDF clears the attachment path rather than leaving the older file attached.
    EXPECT_TRUE(AttachmentPath.empty());
    ASSERT_EQ(opened.size(), 1u);
    // The e-mail window still opens, showing the error as its status and the general body text
    // instead of the order body.
    EXPECT_EQ(opened[0], "ERROR: Couldn't find attachment|Please find attached information regarding patient John Smith");
    EXPECT_FALSE(QFile::exists(Home() + "/pdf/Eyes R Us_Smith.PDF"));
}

TEST_F(PrintSelectTest, HelpPictureOpensTheHelpWindowAndOkClosesIt)
{
    frmPrintSelect w;
    w.show();
    // The help command stays hidden, and the picture button opens the help instead.
    EXPECT_FALSE(w.cmdHelp->isVisible());
    w.Image2->click();
    // The help window is a child of the dialog, so findChild finds it after the click.
    auto* help = w.findChild<frmOrderLensesHelp*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isModal());
    EXPECT_EQ(help->windowTitle(), "How to order Lenses / solutions for selected patient");
    const QList<QLabel*> labels = help->findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* l : labels)
        texts << l->text();
    EXPECT_TRUE(texts.contains("How to place an order for lenses / solutions"));
    EXPECT_TRUE(texts.contains("Select the location to which the PDF will be saved."));
    QDir().mkpath(CORVIA_ARTEFACT_DIR);
    EXPECT_TRUE(help->grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/order-help.png")));
    // Command1 on the help window is its OK button.
    help->Command1->click();
    EXPECT_FALSE(help->isVisible());
}

TEST_F(PrintSelectTest, ViewerShowsTheNewestOrderAndStepsWithinTheLog)
{
    OrderRecord.FirstName = "Ann";
    OrderRecord.LastName = "Lee";
    OrderRecord.RightEye.Ordered = true;
    OrderRecord.RightEye.Instrument = "Medmont";
    OrderRecord.RightEye.BOZR = 7.8;
    OrderRecord.RightEye.BOZRSteep = 7.6;
    // Twelve identical entries make a log that is long enough to step through.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(AppendOrderSummary());
    frmOrderSummary v;
    // The viewer opens on the newest entry, which is number 12.
    EXPECT_EQ(v.fraOrder->title(), "ORDER 12 out of 12");
    // The left eye was never ordered, so its pane is empty.
    EXPECT_TRUE(v.txtLt->toPlainText().isEmpty());
    EXPECT_TRUE(v.txtRt->toPlainText().contains("BOZR:\t\t7.80 x 7.60"));
    EXPECT_TRUE(v.txtOrder->toPlainText().contains("Patient:\tAnn Lee\nType:\tPrinted"));
    v.Command1[1]->click();
    v.Command1[1]->click();
    v.Command1[1]->click();
    v.Command1[1]->click();
    v.Command1[1]->click();
    v.Command1[1]->click();
    v.Command1[1]->click();
    // Command1[1] steps back one entry, so seven clicks from 12 reach 5.
    EXPECT_EQ(v.Shown(), 5);
    v.Command1[0]->click();
    // Command1[0] jumps to the first entry.
    EXPECT_EQ(v.Shown(), 1);
    v.Command1[3]->click();
    v.Command1[3]->click();
    // Command1[3] jumps to the last entry, so a second click stays at 12.
    EXPECT_EQ(v.Shown(), 12);
    QDir().mkpath(CORVIA_ARTEFACT_DIR);
    v.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/order-viewer.png"));
}

} // namespace
