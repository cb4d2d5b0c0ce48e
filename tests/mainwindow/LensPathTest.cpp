// One lens followed from the quick fit to the lens page, its editor and the order PDF, on
// the toric sample export the build writes: every place shows the same base curves,
// diameters and powers.
#include "MainWindowTestEnv.h"
#include "database/PatientTree.h"
#include "editors/MultiCurveEditorWindow.h"
#include "editors/OrthoKEditorWindow.h"
#include "editors/SingleZoneEditorWindow.h"
#include "mainwindow/ExamPage.h"
#include "mainwindow/LensPage.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/QuickFit.h"
#include "mainwindow/WindowLauncher.h"
#include "orders/frmPrintSelect.h"
#include "spinex1/Spinex1.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

// The numbers of a text, as written ("7.80", "-2.75"; a plus sign dropped).
std::vector<QString> Numbers(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+\\.\\d+"));
    std::vector<QString> out;
    for (auto it = number.globalMatch(text); it.hasNext();)
        out.push_back(it.next().captured(0).remove(QLatin1Char('+')));
    return out;
}

// What an editor's boxes show of the lens: base curves, total diameter, powers.
struct EditorNumbers
{
    std::vector<QString> baseCurves, diameter, powers;
};

void Add(std::vector<QString>& to, const Spinex1* box)
{
    if (box && !box->isHidden())
        to.push_back(box->Text().remove(QLatin1Char('+')));
}

EditorNumbers ReadEditor(QWidget* modal)
{
    EditorNumbers n;
    if (auto* w = qobject_cast<SingleZoneEditorWindow*>(modal)) {
        Add(n.baseCurves, w->spxBOZR);
        Add(n.baseCurves, w->spxSteepBOZR);
        Add(n.diameter, w->spxTD);
        Add(n.powers, w->spxBVP);
        Add(n.powers, w->spxSteepBVP);
    } else if (auto* m = qobject_cast<MultiCurveEditorWindow*>(modal)) {
        const int last = m->Editor().RowsShown - 1;
        Add(n.baseCurves, m->spxR[0]);
        Add(n.baseCurves, m->spxRS[0]);
        Add(n.diameter, m->spxD[static_cast<std::size_t>(last)]);
        Add(n.powers, m->spxBVP);
        Add(n.powers, m->spxSteepBVP);
    } else if (auto* o = qobject_cast<OrthoKEditorWindow*>(modal)) {
        // The power follows the compression factor; the window shows no power box.
        Add(n.baseCurves, o->spxR[0]);
        Add(n.diameter, o->spxD[static_cast<std::size_t>(o->Editor().RowsShown - 1)]);
    }
    return n;
}

// Runs `act` on the modal window that the next call opens, once its event loop runs.
void OnNextModal(const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

class LensPathTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetWindowLauncher(&windows);
        StartUpHooks hooks;
        hooks.initialiseAnalyser = [] { InitialiseAnalyser(); };
        hooks.fillMapList = [this] { window.picExam->FillMapList(); };
        window.Load(hooks);
        UserDetails.AccountNumber = "AB12";
        UserDetails.PracticeName = "Eyes R Us";
        ui.messages.clear();
    }
    void TearDown() override
    {
        SetWindowLauncher(nullptr);
        MainWindowTest::TearDown();
    }

    // Mary Somerville with the toric sample as her right exam, -2.00 / -0.75 x 20 at 12 mm
    // and no reading addition.
    void AddSomerville()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVIA_SAMPLES_DIR "/toric.mxf"),
                                QString::fromStdString(ExamFilesDir + "/TORIC.mxf")));
        PatientRecord p;
        std::string source = "P-TORIC";
        FindOrAddPatient(source, p, 0);
        p.FirstName = "Mary";
        p.LastName = "Somerville";
        p.rt_sph_pwr = -2.00;
        p.rt_cyl_pwr = -0.75;
        p.rt_axis = 20;
        p.rt_bvd = 12;
        p.rt_reading_add = 0;
        ExamRecord exam;
        exam.strExamID = "TORIC-780-750";
        exam.Topographer = "Medmont";
        exam.FileName = "TORIC.mxf";
        p.RightExams.Add(exam);
        p.RightExamCount = 1;
        ASSERT_TRUE(DBSave(p, false));
        ASSERT_TRUE(LoadPatient(p));
        CurrentPatient = p;
        ResetPatientTree(*window.trePatient);
    }

    // The order of the current lens as a PDF, and the numbers its text holds.
    std::set<QString> OrderNumbers(const QString& name)
    {
        const QString pdf = Home() + "/" + name + ".pdf";
        ui.paths = {(Home() + "/" + name).toStdString()};
        ui.answers = {MsgAnswer::Yes}; // no solutions with this order
        OnNextModal([](QWidget* modal) {
            auto* order = qobject_cast<frmPrintSelect*>(modal);
            ASSERT_NE(order, nullptr);
            const std::vector<LensRecord>& offered = order->Rules().EyeOf(true).lenses;
            const auto it = std::find_if(offered.begin(), offered.end(),
                                         [](const LensRecord& l) { return l.id == CurrentLens.id; });
            ASSERT_NE(it, offered.end());
            order->btnRight[static_cast<std::size_t>(it - offered.begin())]->click();
            order->cmdMakePDF->click();
            order->cmdCancel->click();
        });
        window.picPatient->cmdPrintRecord->click();
        EXPECT_TRUE(QFile::exists(pdf)) << (ui.messages.empty() ? "" : ui.messages.back().text);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        std::set<QString> numbers;
        for (const QString& n : Numbers(QString::fromUtf8(p.readAllStandardOutput())))
            numbers.insert(n);
        return numbers;
    }

    ProgramWindows windows;
    frmTopographerInterface_A window;
};

} // namespace

TEST_F(LensPathTest, QuickFitLensPageEditorAndOrderShowOneLensForEveryFamily)
{
    AddSomerville();
    window.show();
    const struct
    {
        QuickFitFamily family;
        int code;
    } families[] = {{QuickFitFamily::Velora, 403},           {QuickFitFamily::VeloraUltra, 404},
                    {QuickFitFamily::VeloraVarifocal, 411},  {QuickFitFamily::Nimbra, 402},
                    {QuickFitFamily::VeloraOK, 407},         {QuickFitFamily::VeloraKera, 406},
                    {QuickFitFamily::CustomSpherical, 70}};
    int offStep = 0;
    for (const auto& f : families) {
        SCOPED_TRACE(f.code);
        window.ShowExam(false, 1, "", "");
        ASSERT_TRUE(CorneaModel.AnalysisOK);
        ui.messages.clear();
        const auto button = window.picExam->QuickFitButtons[static_cast<std::size_t>(f.family)];
        button->setEnabled(true);
        button->click();
        ASSERT_EQ(CurrentLens.design_id, f.code);
        if (f.code == 404 || f.code == 411)
            offStep += std::fabs(CurrentLens.bvp_steep * 4 - std::round(CurrentLens.bvp_steep * 4)) > 0.01;

        // The lens page.
        const LensPage& page = *window.picLens;
        const std::vector<QString> bc = Numbers(page.lblLensBOZR->text());
        const std::vector<QString> td = Numbers(page.lblLensTD->text());
        const std::vector<QString> power = Numbers(page.lblLensBVP->text());
        if (f.code == 411) {
            // The add is shown whole: the design's +0.50 on a patient without an add.
            ASSERT_EQ(power.size(), 3u);
            EXPECT_EQ(power.back(), "0.50");
            const QLabel* l = page.lblLensBVP;
            const QRect need = l->fontMetrics().boundingRect(l->rect(), Qt::TextWordWrap, l->text());
            EXPECT_LE(need.width(), l->width());
            EXPECT_LE(need.height(), l->height());
            EXPECT_LE(l->geometry().right(), page.width());
            QApplication::processEvents();
            ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
            EXPECT_TRUE(window.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/mainwindow-lens-page-varifocal-toric.png")));
        }

        // The editor the page's "Edit Lens ..." opens.
        EditorNumbers shown;
        OnNextModal([&shown](QWidget* modal) {
            ASSERT_NE(modal, nullptr);
            shown = ReadEditor(modal);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        window.picLens->cmdEditLens->click();
        EXPECT_EQ(shown.baseCurves, bc);
        EXPECT_EQ(shown.diameter, td);
        if (f.code != 407) {
            std::vector<QString> lensPowers = power;
            if (f.code == 411)
                lensPowers.pop_back(); // the add is the patient's, not a box of the editor
            EXPECT_EQ(shown.powers, lensPowers);
        }

        // The order PDF.
        const std::set<QString> order = OrderNumbers(QStringLiteral("order-%1").arg(f.code));
        for (const std::vector<QString>* list : {&bc, &td, &power})
            for (const QString& n : *list)
                EXPECT_TRUE(order.count(n)) << n.toStdString() << " is not on the order";
    }
    EXPECT_GT(offStep, 0) << "the sample gives a steep power between steps";
}
