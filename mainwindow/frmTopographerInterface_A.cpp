/*
 * Builds and runs the main window: a patient tree and Current File frame on the left, a top bar,
 * and four pages (title, patient, exam, lens) stacked in one place, of which ShowOnlyPage keeps
 * one visible. Menus, buttons and tree clicks call the database, tree and page helpers. The window
 * keeps m_shown, m_shownPatientId and m_currentFileKind in step with the shared CurrentPatient,
 * CurrentExam and CurrentLens records, so the top bar and frame match what is shown. Closing
 * settles unsaved patient edits first, then closes the other windows and runs the end hook.
 */
#include "mainwindow/frmTopographerInterface_A.h"

#include "catalogue/ProgramFolder.h"
#include "common/FixedText.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/DatabaseMaintenance.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "database/TreeNodeClick.h"
#include "engine/Prescriptions.h"
#include "engine/ReferenceLenses.h"
#include "mainwindow/CurrentFileRules.h"
#include "mainwindow/ExamPage.h"
#include "mainwindow/LensEditorLaunch.h"
#include "mainwindow/LensPage.h"
#include "mainwindow/OpticianCommands.h"
#include "mainwindow/PatientPage.h"
#include "mainwindow/ProgramStartUp.h"
#include "mainwindow/TopBar.h"
#include "mainwindow/WindowLauncher.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Converts twip measures to pixels at 15 twips each: the window's 12465 by 10500 twips give 831 by
// 700 pixels, and the page place starts at 197 by 112.
constexpr int Twips = 15;
// The four pages share one place.
constexpr int PageLeft = 2955 / Twips;
constexpr int PageTop = 1680 / Twips;
constexpr int WindowWidth = 12465 / Twips;
constexpr int WindowHeight = 10500 / Twips;
// Leaves an 8-pixel margin on the right: 831 - 197 - 8 = 626 pixels.
constexpr int PageWidth = WindowWidth - PageLeft - 8;

// Holds the action EndProgram runs last, which by default quits the Qt event loop. The static is
// created on first use, so SetProgramEndHook can replace it before any window exists.
std::function<void()>& ProgramEndHook()
{
    static std::function<void()> hook = [] { QCoreApplication::quit(); };
    return hook;
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A picture label that reports clicks, as the window's picture boxes do.
class ClickLabel : public QLabel
{
public:
    explicit ClickLabel(QWidget* parent, std::function<void()> onClick) : QLabel(parent), m_onClick(std::move(onClick)) {}

protected:
    // Reports a left-button release only while the pointer is still over the label, so a press
    // dragged off it does not count. The base handler runs in every case.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

// Draws a 16 by 16 filled circle in the colour, outlined in a darker shade. It serves as the
// tree's node images and the window's small pictures.
QIcon TreeImage(const QColor& colour)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker());
    p.drawEllipse(QRectF(2, 2, 12, 12));
    return QIcon(pm);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Adds a named action to the menu. An empty key sequence sets no shortcut, and shown false keeps
// the action in the menu but hidden.
QAction* MakeAction(QMenu* menu, const QString& text, const char* name, const QKeySequence& key = {},
                    bool shown = true)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setVisible(shown);
    return a;
}

} // namespace

frmTopographerInterface_A::frmTopographerInterface_A(QWidget* parent)
    : QMainWindow(parent), m_databaseCommands(*this)
{
    setObjectName(QStringLiteral("frmTopographerInterface_A"));
    setWindowTitle(QString::fromLatin1(ProgramTitle));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setAutoFillBackground(true);
    QPalette black = client->palette();
    black.setColor(QPalette::Window, Qt::black);
    client->setPalette(black);
    setCentralWidget(client);
    // Copies the client's black palette but puts the window colour back to the application's, so
    // pages and frames do not turn black like the client behind them.
    m_panelPalette = client->palette();
    m_panelPalette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));

    // Menus are built first because PageHeight reads the menu bar's height, and the title page and
    // the other pages take their size from it.
    BuildMenus();
    BuildTreeAndFrame(client);
    BuildTopBar(client);
    BuildTitlePage(client);
    picPatient = new PatientPage(client);
    // The patient page must exist before WirePatientPage connects its buttons.
    picPatient->setGeometry(PageLeft, PageTop, PageWidth, PageHeight());
    picPatient->setPalette(m_panelPalette);
    picPatient->hide();
    WirePatientPage();
    BuildExamAndLensPages(client);
    // The controls are placed for this one size: a smaller window would cut them off.
    setFixedSize(WindowWidth, WindowHeight);
    // Minimise and close are offered but not maximise, to match the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // Registers this window as the main window; the destructor clears the registration.
    SetMainWindow(this);
}

frmTopographerInterface_A::~frmTopographerInterface_A()
{
    SetMainWindow(nullptr);
}

// Example: with a 24-pixel menu bar, a page is 700 - 24 - 112 = 564 pixels high.
int frmTopographerInterface_A::PageHeight() const
{
    // The pages end at the window's bottom edge, under the menu bar, not below it.
    return WindowHeight - menuBar()->sizeHint().height() - PageTop;
}

// An empty hook makes EndProgram close the other windows without quitting.
void frmTopographerInterface_A::SetProgramEndHook(std::function<void()> hook)
{
    ProgramEndHook() = std::move(hook);
}

// Builds the window's start-up steps with the hooks and runs them in RunStartUp's fixed order.
void frmTopographerInterface_A::Load(const StartUpHooks& hooks)
{
    ProgramStartUp steps(*this, hooks);
    RunStartUp(steps);
}

// ---- Building ----

void frmTopographerInterface_A::BuildMenus()
{
    QMenuBar* bar = menuBar();

    mnuFile = bar->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // New Database and the two exam-opening items further down are built hidden: they exist and
    // keep their names and handlers but do not show.
    mnuAddNewPatient = MakeAction(mnuFile, QStringLiteral("Add New Patient (Keratometry and Rx) ..."),
                                  "mnuAddNewPatient", QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuNewDatabase = MakeAction(mnuFile, QStringLiteral("&New Database"), "mnuNewDatabase", {}, false);
    mnuOpenDatabase = MakeAction(mnuFile, QStringLiteral("Open D&atabase ..."), "mnuOpenDatabase",
                                 QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuSaveDatabaseAs = MakeAction(mnuFile, QStringLiteral("Save Database As ..."), "mnuSaveDatabaseAs");
    mnuFile->addSeparator();
    mnuOpenMedmontExam = MakeAction(mnuFile, QStringLiteral("&Open Medmont Exam ..."), "mnuOpenMedmontExam", {}, false);
    mnuOpenKeratronExam = MakeAction(mnuFile, QStringLiteral("Open Keratron Exam ..."), "mnuOpenKeratronExam", {}, false);
    mnuImportOculusKeratograph = MakeAction(mnuFile, QStringLiteral("Import Oculus Keratograph Exam"),
                                            "mnuImportOculusKeratograph");
    mnuImportOculusEasygraph = MakeAction(mnuFile, QStringLiteral("Import Oculus Easygraph Exam"),
                                          "mnuImportOculusEasygraph");
    mnuImportZeiss = MakeAction(mnuFile, QStringLiteral("Import Zeiss Humphrey Exam..."), "mnuImportZeiss");
    mnuImportTopCon = MakeAction(mnuFile, QStringLiteral("Import TopCon Exam..."), "mnuImportTopCon");
    mnuFileXML = MakeAction(mnuFile, QStringLiteral("Open Optician ZIP File..."), "mnuFileXML");
    mnuFile->addSeparator();
    // Ctrl+X stays the text fields' Cut while one of them has the focus: they take the
    // key before the menu does.
    mnuExit = MakeAction(mnuFile, QStringLiteral("E&xit"), "mnuExit", QKeySequence(Qt::CTRL | Qt::Key_X));

    connect(mnuAddNewPatient, &QAction::triggered, this, [this] { mnuAddNewPatient_Click(); });
    connect(mnuNewDatabase, &QAction::triggered, this, [this] { m_databaseCommands.NewDatabase(); });
    connect(mnuOpenDatabase, &QAction::triggered, this, [this] { m_databaseCommands.OpenDatabase(); });
    connect(mnuSaveDatabaseAs, &QAction::triggered, this, [this] { m_databaseCommands.SaveDatabaseAs(); });
    // Exit goes through close(), and so through closeEvent's check for unsaved patient edits.
    connect(mnuExit, &QAction::triggered, this, [this] { close(); });
    // Passes the key of the tree's selected node to OpenOpticianZip.
    connect(mnuFileXML, &QAction::triggered, this,
            [this] { OpenOpticianZip(PatientTree::NodeKey(trePatient->SelectedNode()).toStdString()); });

    mnuEdit = bar->addMenu(QStringLiteral("Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditPatientDetails = MakeAction(mnuEdit, QStringLiteral("Edit Patient Details ..."), "mnuEditPatientDetails",
                                       QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuCopySelectedLens = MakeAction(mnuEdit, QStringLiteral("Copy Selected Lens"), "mnuCopySelectedLens");
    mnuSwapEyeOfExam = MakeAction(mnuEdit, QStringLiteral("Swap Eye of Exam"), "mnuSwapEyeOfExam");
    mnuDeleteSelected = MakeAction(mnuEdit, QStringLiteral("&Delete Selected [Patient, Exam or Lens]"),
                                   "mnuDeleteSelected");
    mnuDeleteAllPatients = MakeAction(mnuEdit, QStringLiteral("De&lete All Patients"), "mnuDeleteAllPatients");
    connect(mnuEditPatientDetails, &QAction::triggered, this, [this] { mnuEditPatientDetails_Click(); });
    connect(mnuCopySelectedLens, &QAction::triggered, this, [this] { mnuCopySelectedLens_Click(); });
    // These three act on the tree's selection through free functions and capture nothing from the
    // window.
    connect(mnuSwapEyeOfExam, &QAction::triggered, this, [] { SwapExamEye(); });
    connect(mnuDeleteSelected, &QAction::triggered, this, [] { DeleteSelectedItem(); });
    connect(mnuDeleteAllPatients, &QAction::triggered, this, [] { DeleteAllData(); });

    // Start-up hides and disables it. No command of the program deletes an optician.
    mnuOptician = bar->addMenu(QStringLiteral("Optician"));
    mnuOptician->setObjectName(QStringLiteral("mnuOptician"));
    connect(MakeAction(mnuOptician, QStringLiteral("Add New Optician..."), "mnuAddNewOptician"), &QAction::triggered,
            this, [] { AddNewOptician(); });
    MakeAction(mnuOptician, QStringLiteral("Delete Selected..."), "mnuDeleteOptician");

    mnuTools = bar->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    // Each tool item names the launcher method it calls. Items with shown false are built hidden.
    struct ToolItem
    {
        const char* text;
        const char* name;
        QKeySequence key;
        bool shown;
        void (WindowLauncher::*launch)();
    };
    const ToolItem tools[] = {
        {"&Add New Rigid Lens Material ...", "mnuAddRigidMaterial", QKeySequence(Qt::CTRL | Qt::Key_M), false,
         &WindowLauncher::AddRigidMaterial},
        {"&Edit Rigid Lens Material List ...", "mnuEditRigidMaterials", {}, false, &WindowLauncher::EditRigidMaterials},
        {"Add New Soft Lens Material", "mnuAddSoftMaterial", {}, false, &WindowLauncher::AddSoftMaterial},
        {"Edit Soft Materials", "mnuEditSoftMaterials", {}, false, &WindowLauncher::EditSoftMaterials},
        {"Locate and Install link to Keratron and Medmont Topographers ...", "mnuLinkToTopographer",
         QKeySequence(Qt::CTRL | Qt::Key_D), true, &WindowLauncher::LinkToTopographer},
        {"Eccentricity Settings", "mnuEccentricitySettings", {}, false, &WindowLauncher::EccentricitySettings},
        {"Soft Toric Mislocation ...", "mnuSoftToricMislocation", {}, false, &WindowLauncher::SoftToricMislocation},
        {"Axial Edge Lift Calculator", "mnuAxialEdgeLift", {}, false, &WindowLauncher::AxialEdgeLift},
        {"Contact Lens Calculators ...", "mnuCalculators", {}, true, &WindowLauncher::Calculators},
        {"&User", "mnuUser", QKeySequence(Qt::CTRL | Qt::Key_U), true, &WindowLauncher::User},
    };
    for (const ToolItem& t : tools) {
        QAction* a = MakeAction(mnuTools, QString::fromLatin1(t.text), t.name, t.key, t.shown);
        const auto launch = t.launch;
        // The member pointer is copied into the lambda, and Windows() is looked up on each
        // trigger. A launcher registered after the menus were built therefore still receives the
        // call.
        connect(a, &QAction::triggered, this, [launch] { (Windows().*launch)(); });
    }

    mnuHelp = bar->addMenu(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    QAction* about = MakeAction(mnuHelp, QStringLiteral("About ..."), "mnuAbout");
    MakeAction(mnuHelp, QStringLiteral("Help"), "mnuHelpTopics", QKeySequence(Qt::Key_F1), false);
    connect(about, &QAction::triggered, this, [] { Windows().About(); });

    // The tree's pop-up menu: never on the menu bar.
    mnuCopyPatientData = new QMenu(QStringLiteral("Copy Patient Data"), this);
    mnuCopyPatientData->setObjectName(QStringLiteral("mnuCopyPatientData"));
    mnuCutSelectedData = MakeAction(mnuCopyPatientData, QStringLiteral("Cut Selected Data"), "mnuCutSelectedData");
    mnuPasteData = MakeAction(mnuCopyPatientData, QStringLiteral("Paste Data to This Patient"), "mnuPasteData");
    // Cut and Paste start disabled. A tree click enables them by node kind, and the result of a
    // cut decides Paste.
    mnuCutSelectedData->setEnabled(false);
    mnuPasteData->setEnabled(false);
    connect(mnuCutSelectedData, &QAction::triggered, this, [this] { mnuCutSelectedData_Click(); });
    connect(mnuPasteData, &QAction::triggered, this, [this] { mnuPasteData_Click(); });
}

void frmTopographerInterface_A::BuildTreeAndFrame(QWidget* client)
{
    trePatient = new PatientTree(client);
    trePatient->setObjectName(QStringLiteral("trePatient"));
    // The tree fills the left column above the Current File frame, 189 pixels wide and 400 high.
    trePatient->setGeometry(4, 4, PageLeft - 8, 400);
    // Each node kind gets its own coloured dot.
    trePatient->SetImage(QStringLiteral("CORVIA"), TreeImage(QColor(0, 90, 160)));
    trePatient->SetImage(QStringLiteral("Patient"), TreeImage(QColor(40, 140, 60)));
    trePatient->SetImage(QStringLiteral("Eye"), TreeImage(QColor(120, 120, 120)));
    trePatient->SetImage(QStringLiteral("Topog"), TreeImage(QColor(200, 120, 0)));
    trePatient->SetImage(QStringLiteral("Lens"), TreeImage(QColor(150, 40, 160)));
    // A node click goes to trePatient_NodeClick, which settles the patient page's edits before
    // loading the node.
    connect(trePatient, &PatientTree::nodeClicked, this, [this](QTreeWidgetItem*) { trePatient_NodeClick(); });
    connect(trePatient, &PatientTree::popupMenuRequested, this,
            [this](const QPoint& at) { mnuCopyPatientData->popup(at); });
    connect(trePatient, &PatientTree::deleteKeyReleased, this, [] { DeleteSelectedItem(); });

    fraCurrentFile = new QGroupBox(QStringLiteral("Current File"), client);
    fraCurrentFile->setObjectName(QStringLiteral("fraCurrentFile"));
    fraCurrentFile->setGeometry(4, 410, PageLeft - 8, 228);
    fraCurrentFile->setAutoFillBackground(true);
    fraCurrentFile->setPalette(m_panelPalette);
    auto* grid = new QGridLayout(fraCurrentFile);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    // Puts a caption and an empty, named value label on one grid row, and stores the value label
    // in the member passed by reference.
    auto line = [&](int row, const QString& caption, QLabel*& value, const char* name) {
        grid->addWidget(MakeLabel(fraCurrentFile, caption), row, 0);
        value = MakeLabel(fraCurrentFile, QString(), name);
        // A long name or lens wraps onto a second line rather than losing its end.
        value->setWordWrap(true);
        grid->addWidget(value, row, 1);
    };
    line(0, QStringLiteral("Name:"), lblCurrentPatient, "lblCurrentPatient");
    line(1, QStringLiteral("Exam Date:"), lblCurrentExam, "lblCurrentExam");
    line(2, QStringLiteral("Eye:"), lblCurrentEye, "lblCurrentEye");
    line(3, QStringLiteral("Lens:"), lblCurrentLens, "lblCurrentLens");
    line(4, QStringLiteral("r0:"), lblCurrBOZR, "lblCurrBOZR");
    line(5, QStringLiteral("fT:"), lblCurrTD, "lblCurrTD");
    line(6, QStringLiteral("F'v:"), lblCurrBVP, "lblCurrBVP");
    // Both the small picture here and the label below open About when clicked.
    Image1 = new ClickLabel(fraCurrentFile, [] { Windows().About(); });
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(TreeImage(QColor(0, 90, 160)).pixmap(16, 16));
    grid->addWidget(Image1, 7, 0);
    grid->setColumnStretch(1, 1);

    Label4 = new ClickLabel(client, [] { Windows().About(); });
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setText(QStringLiteral("Mendra Z140411"));
    QPalette white = Label4->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label4->setPalette(white);
    // Sits just below the frame, which ends at 410 + 228 = 638.
    Label4->setGeometry(6, 642, PageLeft - 8, 18);
}

void frmTopographerInterface_A::BuildTopBar(QWidget* client)
{
    picTop = new QWidget(client);
    picTop->setObjectName(QStringLiteral("picTop"));
    // The bar starts at y 4 and is PageTop - 10 = 102 pixels high, so it ends at 106, six pixels
    // above the pages.
    picTop->setGeometry(PageLeft, 4, PageWidth, PageTop - 10);
    picTop->setAutoFillBackground(true);
    picTop->setPalette(m_panelPalette);
    auto* row = new QGridLayout(picTop);
    lblTopBar = MakeLabel(picTop, QString(), "lblTopBar");
    QFont bold = lblTopBar->font();
    bold.setBold(true);
    lblTopBar->setFont(bold);
    // The picture and New Px both open the new-patient window, as the menu item does.
    Image2 = new ClickLabel(picTop, [this] { mnuAddNewPatient_Click(); });
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(TreeImage(QColor(40, 140, 60)).pixmap(24, 24));
    cmdNewPx = new QPushButton(QStringLiteral("New Px: Ks + Rx"), picTop);
    cmdNewPx->setObjectName(QStringLiteral("cmdNewPx"));
    cmdEditPx = new QPushButton(QStringLiteral("Edit Px"), picTop);
    cmdEditPx->setObjectName(QStringLiteral("cmdEditPx"));
    row->addWidget(lblTopBar, 0, 0, 1, 4);
    row->addWidget(Image2, 1, 0);
    row->addWidget(cmdNewPx, 1, 1);
    row->addWidget(cmdEditPx, 1, 2);
    lblImportWaiting = MakeLabel(picTop, QStringLiteral("An exam from the topographer is waiting: press Update or "
                                                        "drop your changes"),
                                 "lblImportWaiting");
    lblImportWaiting->setFont(bold);
    QPalette warning = lblImportWaiting->palette();
    warning.setColor(QPalette::WindowText, QColor(170, 0, 0));
    lblImportWaiting->setPalette(warning);
    // Its row stays, so the buttons above do not move when it shows.
    QSizePolicy keepRow = lblImportWaiting->sizePolicy();
    keepRow.setRetainSizeWhenHidden(true);
    lblImportWaiting->setSizePolicy(keepRow);
    lblImportWaiting->hide();
    row->addWidget(lblImportWaiting, 2, 0, 1, 4);
    // Column 3 takes the spare width, so the picture and buttons stay packed on the left.
    row->setColumnStretch(3, 1);
    connect(cmdNewPx, &QPushButton::clicked, this, [this] { mnuAddNewPatient_Click(); });
    connect(cmdEditPx, &QPushButton::clicked, this, [this] { mnuEditPatientDetails_Click(); });
}

void frmTopographerInterface_A::BuildTitlePage(QWidget* client)
{
    picTitle = new QLabel(client);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    picTitle->setGeometry(PageLeft, PageTop, PageWidth, PageHeight());
    picTitle->setAlignment(Qt::AlignCenter);
    picTitle->setAutoFillBackground(true);
    QPalette white = picTitle->palette();
    white.setColor(QPalette::Window, Qt::white);
    picTitle->setPalette(white);
}

void frmTopographerInterface_A::BuildExamAndLensPages(QWidget* client)
{
    picExam = new ExamPage(client);
    picLens = new LensPage(client);
    // The exam and lens pages share the patient page's place and palette and start hidden until
    // ShowOnlyPage picks one.
    for (QWidget* page : {static_cast<QWidget*>(picExam), static_cast<QWidget*>(picLens)}) {
        page->setGeometry(PageLeft, PageTop, PageWidth, PageHeight());
        page->setPalette(m_panelPalette);
        page->setVisible(false);
    }
    // Each quick-fit button runs the family at the same index in QuickFitFamilies, so
    // QuickFitButtons needs a button for every family index. The family is copied into the lambda.
    for (std::size_t i = 0; i < QuickFitFamilies.size(); ++i) {
        const QuickFitFamily family = QuickFitFamilies[i];
        connect(picExam->QuickFitButtons[i], &QPushButton::clicked, this, [this, family] { RunQuickFit(family, *this); });
    }
    connect(picExam->cmdFitNewLens, &QPushButton::clicked, this, [this] { cmdFitNewLens_Click(); });
    connect(picExam->cmdFlu, &QPushButton::clicked, this, [this] { ShowLensPage(); });
    connect(picLens->cmdEditLens, &QPushButton::clicked, this, [this] { cmdEditLens_Click(); });
    connect(picLens->cmdCopylens, &QPushButton::clicked, this, [this] { cmdCopylens_Click(); });
}

void frmTopographerInterface_A::PreparePages()
{
    // Reads the logo from the program folder on each call and scales it to the page, keeping its
    // proportions.
    const QPixmap logo(ProgramFilePath(QStringLiteral("CorviaLogo_QZ.JPG")));
    if (!logo.isNull()) {
        picTitle->setPixmap(logo.scaled(picTitle->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        // Without the logo file the page still names the program.
        QFont big = picTitle->font();
        big.setPointSize(36);
        big.setBold(true);
        picTitle->setFont(big);
        picTitle->setText(QString::fromLatin1(ProgramTitle));
    }
    ShowOnlyPage(picTitle);
}

// Shows exactly the given page of the four and hides the rest. The title page records no patient
// as shown (0); any other page records CurrentPatient's id, which FollowImport compares against.
void frmTopographerInterface_A::ShowOnlyPage(QWidget* page)
{
    for (QWidget* w : {static_cast<QWidget*>(picTitle), static_cast<QWidget*>(picPatient),
                       static_cast<QWidget*>(picExam), static_cast<QWidget*>(picLens)})
        w->setVisible(w == page);
    m_shownPatientId = page == picTitle ? 0 : CurrentPatient.id;
}

// Resets everything tied to a patient: the top bar, the frame's kind (so ShowCurrentFile refills
// the frame with no kind), Update and the edit-patient controls.
void frmTopographerInterface_A::ShowTitlePage()
{
    // The page's fields are emptied too: nothing of a patient stays behind to be stored.
    picPatient->FillFrom(PatientRecord{});
    picPatient->lblVersionNumber->clear();
    ShowOnlyPage(picTitle);
    m_shown = ShownPage::Title;
    lblTopBar->clear();
    m_currentFileKind.clear();
    ShowCurrentFile();
    picPatient->SetUpdateEnabled(false);
    SetEditPatientEnabled(false);
}

// While Update is enabled, the page keeps its edited fields: only the page switch and the top bar
// are redone, and the page is not refilled from CurrentPatient.
void frmTopographerInterface_A::ShowPatientKeepingEdits()
{
    if (!picPatient->UpdateRule().Enabled()) {
        ShowPatient();
        return;
    }
    ShowOnlyPage(picPatient);
    m_shown = ShownPage::Patient;
    lblTopBar->setText(Q(TopBarText(1)));
}

void frmTopographerInterface_A::ShowCurrentFile()
{
    // The r0, fT and F'v lines now shown are passed to CurrentFileLinesFor as the previous lines;
    // the name, exam, eye and lens lines are passed empty.
    const CurrentFileLines before{{}, {}, {}, {}, lblCurrBOZR->text().toStdString(), lblCurrTD->text().toStdString(),
                                  lblCurrBVP->text().toStdString()};
    const CurrentFileLines lines =
        CurrentFileLinesFor(m_currentFileKind, CurrentPatient, CurrentExam, CurrentLens, before);
    lblCurrentPatient->setText(Q(lines.Patient));
    lblCurrentExam->setText(Q(lines.Exam));
    lblCurrentEye->setText(Q(lines.Eye));
    lblCurrentLens->setText(Q(lines.Lens));
    lblCurrBOZR->setText(Q(lines.BOZR));
    lblCurrTD->setText(Q(lines.TD));
    lblCurrBVP->setText(Q(lines.BVP));
}

// Brings the shown page back in step after records changed. With no current patient it shows the
// title page; otherwise m_shown and the exam's list position decide.
void frmTopographerInterface_A::RefreshShownRecords()
{
    if (CurrentPatient.id == 0) {
        ShowTitlePage();
        return;
    }
    // A cleared current lens clears the shown lens too.
    if (CurrentLens.id == 0)
        ShownLens = LensRecord{};
    const ExamRecord stored = GetExamByID(CurrentPatient, CurrentExam.id);
    // ExamListPosition counts only when there is a current exam; 0 means there is no exam to show.
    const int32_t position = CurrentExam.id != 0 ? ExamListPosition : 0;
    if (position != 0)
        (stored.IsLeftEye ? CurrentLeftExamNo : CurrentRightExamNo) = position;
    // Order of cases: a lens page whose lens is gone falls back to the exam at its position, and
    // an exam or lens page without an exam falls back to the patient page. Otherwise only the top
    // bar text is refreshed. Example: on the lens page with lens id 0 and position 2, exam 2 of
    // the stored exam's eye is shown.
    if (m_shown == ShownPage::Lens && CurrentLens.id == 0 && position != 0)
        ShowExam(stored.IsLeftEye, position, {}, {});
    else if ((m_shown == ShownPage::Lens || m_shown == ShownPage::Exam) && position == 0)
        ShowPatientKeepingEdits();
    else if (m_shown == ShownPage::Patient)
        ShowPatientKeepingEdits();
    else if (m_shown == ShownPage::Exam)
        lblTopBar->setText(Q(TopBarText(2)));
    else if (m_shown == ShownPage::Lens)
        lblTopBar->setText(Q(TopBarText(3)));
    ShowCurrentFile();
    SetEditPatientEnabled(EditPatientEnabledFor(CurrentPatient));
}

// After an import, moves the tree selection and the frame to the current patient, first switching
// to the patient page when another patient was shown.
void frmTopographerInterface_A::FollowImport()
{
    if (CurrentPatient.id == 0)
        return;
    // After the title page m_shownPatientId is 0, and CurrentPatient.id is not 0 here, so the
    // title page always switches to the patient page.
    if (m_shownPatientId != CurrentPatient.id)
        ShowPatient();
    switch (m_shown) {
    case ShownPage::Exam:
        // A failed analysis leaves CurrentExam as it was; the exam shown is the current one.
        if (CurrentExam.id != ShownExam.id)
            CurrentExam = ShownExam;
        SelectExamNode(ShownExam);
        m_currentFileKind = "EXAM";
        break;
    case ShownPage::Patient:
        SelectPatientNode(CurrentPatient.id);
        m_currentFileKind = "PATIENT";
        break;
    // The lens case keeps the frame's previous kind.
    case ShownPage::Lens: SelectLensNode(CurrentExam, CurrentLens.id); break;
    case ShownPage::Title: break;
    }
    ShowCurrentFile();
    SetEditPatientEnabled(EditPatientEnabledFor(CurrentPatient));
}

void frmTopographerInterface_A::ShowImportWaiting(bool on)
{
    lblImportWaiting->setVisible(on);
}

// ---- Patient page ----

void frmTopographerInterface_A::SetEditPatientEnabled(bool on)
{
    mnuEditPatientDetails->setEnabled(on);
    cmdEditPx->setEnabled(on);
}

// Refills the page from CurrentPatient, dropping any edits on it. TopBarText(1) is the empty text,
// so the bar shows nothing on the patient page.
void frmTopographerInterface_A::ShowPatient()
{
    ShowOnlyPage(picPatient);
    m_shown = ShownPage::Patient;
    lblTopBar->setText(Q(TopBarText(1)));
    lblTopBar->setVisible(true);
    picPatient->FillFrom(CurrentPatient);
    // The frame names the patient shown at once (a renamed or newly imported one), also
    // while a message about it is still open.
    m_currentFileKind = "PATIENT";
    ShowCurrentFile();
}

// Resets the exam numbers to the patient's stored current exams before showing it, so an earlier
// choice does not carry over.
void frmTopographerInterface_A::ShowPatientFresh()
{
    CurrentLeftExamNo = CurrentPatient.CurrentLeftExam;
    CurrentRightExamNo = CurrentPatient.CurrentRightExam;
    ShowPatient();
}

void frmTopographerInterface_A::WirePatientPage()
{
    // The page's print and email buttons open their windows through the launcher, and Update goes
    // to cmdSavePxDetails_Click.
    connect(picPatient->cmdPrintRecord, &QPushButton::clicked, this, [] { Windows().PrintSelect(); });
    connect(picPatient->cmdEmail, &QPushButton::clicked, this, [] { Windows().EmailSelectData(); });
    connect(picPatient->cmdSavePxDetails, &QPushButton::clicked, this, [this] { cmdSavePxDetails_Click(); });
}

void frmTopographerInterface_A::ShowPatientControls(const PatientRecord& patient)
{
    picPatient->ShowPatientControls(patient);
}

const UpdateButtonRule& frmTopographerInterface_A::UpdateRule() const
{
    return picPatient->UpdateRule();
}

// Copies the page's fields into CurrentPatient ahead of a save.
void frmTopographerInterface_A::GetPatientDetails()
{
    StorePageFields(picPatient->ReadPageFields(), CurrentPatient);
}

// Returns whether DBSave stored the patient; callers stop when it returns false.
bool frmTopographerInterface_A::cmdSavePxDetails_Click()
{
    GetPatientDetails();
    if (DBSave(CurrentPatient, true)) {
        picPatient->SetUpdateEnabled(false);
        return true;
    }
    // SaveRefusedAsStale separates a refusal caused by a changed stored record from other
    // failures, and so decides between reloading the page and keeping the edits.
    if (SaveRefusedAsStale()) {
        // Changed by another program: the page shows what is stored now.
        ShowPatientFresh();
        return false;
    }
    // Not saved (locked, read-only, disk full): the edits stay on the page for another try.
    picPatient->KeepUpdateEnabled();
    return false;
}

// ---- Exams ----

void frmTopographerInterface_A::ShowExam(bool isLeftEye, int32_t examNumber, const std::string& message,
                                         const std::string& title)
{
    // The pictures of both pages are cleared first, even when the exam number then proves invalid.
    picExam->ClearPictures();
    picLens->ClearPictures();
    const int32_t count = isLeftEye ? CurrentPatient.LeftExamCount : CurrentPatient.RightExamCount;
    const OneBasedList<ExamRecord>& exams = isLeftEye ? CurrentPatient.LeftExams : CurrentPatient.RightExams;
    // The number must be at least 1 and no more than both the count field and the list length. For
    // example, count 3 with only 2 exams listed rejects 3. A count of 0 gives the no-exams
    // message; any other failure gives the invalid-number message.
    if (examNumber > count || examNumber <= 0 || examNumber > exams.Count()) {
        const std::string eye = isLeftEye ? "left" : "right";
        if (count == 0)
            Ui().MsgBox("This patient currently has no " + eye + " eye exams", "No Exam", MsgButtons::OK,
                        MsgIcon::None);
        else
            Ui().MsgBox("Invalid " + eye + " eye exam number", "Error", MsgButtons::OK, MsgIcon::None);
        return;
    }
    (isLeftEye ? CurrentLeftExamNo : CurrentRightExamNo) = examNumber;
    // The analysis refreshes CurrentExam and FinalSimK; ShownExam keeps the stored record.
    ShownExam = exams(examNumber);
    picExam->AnalyseAndShow(ShownExam);
    ShownExam = exams(examNumber);
    // A message from the caller is shown before the page switches, so it appears over the previous
    // page.
    if (!message.empty())
        Ui().MsgBox(message, title, MsgButtons::OK, MsgIcon::None);
    ShowOnlyPage(picExam);
    m_shown = ShownPage::Exam;
    lblTopBar->setText(Q(TopBarText(2)));
    lblTopBar->setVisible(true);
}

void frmTopographerInterface_A::ShowLensPage()
{
    ShowOnlyPage(picLens);
    m_shown = ShownPage::Lens;
    picLens->ShowLens();
}

// Selects the path from the top down (patient, eye, exam, lens), scrolls the lens node into view
// and shows the lens page. The frame lines are set here directly rather than by ShowCurrentFile.
void frmTopographerInterface_A::ShowFittedLens(bool leftEye)
{
    // The reload keeps the nodes the user had opened, and the new lens is in view.
    const QStringList expanded = trePatient->ExpandedKeys();
    ResetPatientTree(*trePatient);
    trePatient->ExpandNodes(expanded);
    SelectPatientNode(CurrentPatient.id);
    if (leftEye)
        SelectLeftEyeNode(CurrentPatient.id);
    else
        SelectRightEyeNode(CurrentPatient.id);
    SelectExamNode(CurrentExam);
    SelectLensNode(CurrentExam, CurrentLens.id);
    trePatient->ScrollToNode(QString::fromStdString(LensNodeKey(CurrentPatient.id, CurrentExam.id, CurrentLens.id)));
    ShowLensPage();
    lblCurrentLens->setText(Q(CurrentFileLensLine(CurrentLens)));
    lblCurrentEye->setText(Q(CurrentFileEyeLine(leftEye)));
    lblCurrentExam->setText(Q(FormatDate(CurrentExam.date, "dd-mmm-yy")));
    lblCurrentPatient->setText(Q(CurrentFilePatientLine(CurrentPatient)));
    ShownLens = CurrentLens;
}

void frmTopographerInterface_A::cmdEditLens_Click()
{
    // The hand-back runs when the editor's modal call returns, not on an activation: one
    // that arrives while an editor is open must not take away its right to store the lens.
    if (EditCurrentLens())
        TakeBackFromEditor();
}

// FitExam and FitReturnPending are set before the assistant opens, and TakeBackFromAssistant runs
// as soon as FitNewLens returns.
void frmTopographerInterface_A::cmdFitNewLens_Click()
{
    FitExam = ShownExam;
    FitReturnPending = true;
    Windows().FitNewLens();
    TakeBackFromAssistant();
}

void frmTopographerInterface_A::cmdCopylens_Click()
{
    // Edit Lens is disabled only when a lens was selected and copied.
    if (mnuCopySelectedLens_Click())
        picLens->cmdEditLens->setEnabled(false);
}

// ---- Tree ----

void frmTopographerInterface_A::trePatient_NodeClick()
{
    // Saving rebuilds the saved patient's branch and selects it; the node the user clicked
    // stays the one shown.
    const QString clicked = PatientTree::NodeKey(trePatient->SelectedNode());
    switch (AskAboutChangedDetails(picPatient->UpdateRule(), false)) {
    case ChangedDetailsChoice::Keep:
        if (!cmdSavePxDetails_Click())
            return; // not saved: the edits stay on the page, nothing else is loaded
        // An empty key, when no node was selected, skips the reselection.
        if (!clicked.isEmpty())
            trePatient->SelectNode(clicked);
        break;
    case ChangedDetailsChoice::Drop:
    case ChangedDetailsChoice::Stay:
        // Dropped: the page shows the patient as stored again (an eye node leaves it in
        // view), and a later Yes cannot store these fields into the patient loaded below.
        picPatient->FillFrom(CurrentPatient);
        break;
    case ChangedDetailsChoice::Unchanged: break;
    }
    BusyPointer busy;
    std::string kind;
    // ShowNodeItem loads the node's records and reports the node's kind, and Cut and Paste follow
    // that kind.
    const bool loaded = ShowNodeItem(*trePatient, kind);
    mnuCutSelectedData->setEnabled(CutEnabledForKind(kind));
    mnuPasteData->setEnabled(PasteEnabledForKind(kind, PasteEnabled));

    if (loaded && (kind == "PATIENT" || kind == "EXAM" || kind == "LENS")) {
        // Runs for every patient, exam or lens node that loaded.
        SetOcularRxFromPatient(CurrentPatient);
        if (kind == "PATIENT") {
            // A blank keratometer field is filled with ProgramBuildStamp and saved before the
            // version line is shown.
            if (TrimBlanks(CurrentPatient.keratometer).empty()) {
                CurrentPatient.keratometer = ProgramBuildStamp;
                DBSave(CurrentPatient, true);
            }
            picPatient->lblVersionNumber->setText(Q(VersionLine(CurrentPatient)));
        } else if (kind == "LENS" && !CurrentLens.is_rigid_lens) {
            // The frame names the soft lens whose patient page is now shown.
            ShowPatient();
            Windows().FitSoftLens();
        } else if (kind == "LENS") {
            ShowLensPage();
            lblTopBar->setText(Q(TopBarText(3)));
            lblTopBar->setVisible(true);
            ShownLens = CurrentLens;
        }
        // The frame's kind changes only for the three record kinds, and only when they loaded.
        m_currentFileKind = kind;
        ShowCurrentFile();
    }
    SetEditPatientEnabled(EditPatientEnabledFor(CurrentPatient));
}

bool frmTopographerInterface_A::mnuCopySelectedLens_Click()
{
    const QTreeWidgetItem* node = trePatient->SelectedNode();
    // Lens nodes are recognised by "LENS-" in their key. With no lens selected, nothing is copied.
    if (!node || !PatientTree::NodeKey(node).contains(QStringLiteral("LENS-"))) {
        Ui().MsgBox("Please select a lens to copy before using this feature.", ProgramTitle, MsgButtons::OK,
                    MsgIcon::None);
        return false;
    }
    CopyLens(CurrentPatient.id, CurrentLens.id);
    return true;
}

void frmTopographerInterface_A::mnuCutSelectedData_Click()
{
    // Paste follows CutSelectedItem's result.
    PasteEnabled = CutSelectedItem();
    mnuPasteData->setEnabled(PasteEnabled);
}

void frmTopographerInterface_A::mnuPasteData_Click()
{
    // A true result from PasteCutItems turns Paste off; a false one leaves it on for another try.
    PasteEnabled = !PasteCutItems();
    mnuPasteData->setEnabled(PasteEnabled);
}

void frmTopographerInterface_A::mnuAddNewPatient_Click()
{
    // The exam numbers are passed by reference, and the new-patient window sets them after it
    // closes.
    Windows().NewPatient(CurrentLeftExamNo, CurrentRightExamNo);
}

void frmTopographerInterface_A::mnuEditPatientDetails_Click()
{
    // Only a patient entered from typed keratometry is edited there: its save would make
    // any other patient a manual one.
    if (!EditPatientEnabledFor(CurrentPatient)) {
        // Also brings the menu item and the button into line with this patient.
        SetEditPatientEnabled(false);
        return;
    }
    Windows().EditPatient();
}

// ---- Database commands ----

void frmTopographerInterface_A::ShowCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void frmTopographerInterface_A::RefillPatientTree()
{
    ResetPatientTree(*trePatient);
}

// Returns whether the caller may go on. A successful save, a drop or no changes let it go on; Stay
// or a failed save stops it.
bool frmTopographerInterface_A::SettlePendingEdits()
{
    switch (AskAboutChangedDetails(picPatient->UpdateRule(), true)) {
    case ChangedDetailsChoice::Keep: return cmdSavePxDetails_Click();
    // Dropping only disables Update; the fields stay on the page until it is next filled.
    case ChangedDetailsChoice::Drop: picPatient->SetUpdateEnabled(false); return true;
    case ChangedDetailsChoice::Stay: return false;
    case ChangedDetailsChoice::Unchanged: break;
    }
    return true;
}

// Clears all shared current and shown records and both exam numbers, then shows the title page,
// which empties the patient page too.
void frmTopographerInterface_A::ForgetShownRecords()
{
    CurrentPatient = PatientRecord{};
    CurrentExam = ExamRecord{};
    CurrentLens = LensRecord{};
    ShownExam = ExamRecord{};
    ShownLens = LensRecord{};
    CurrentLeftExamNo = 0;
    CurrentRightExamNo = 0;
    ShowTitlePage();
}

// ---- Hand-backs and end ----

void frmTopographerInterface_A::TakeBackFromEditor()
{
    // Clears the editor hand-back flags, then refreshes the lens page's summary, sim-K and
    // fluorescein view from the lens as it now is.
    EditorReturnPending = false;
    SaveLensOnEditorSave = false;
    // The editor may have changed the lens: its reference lenses are built afresh.
    ReferenceLensSet.Lens1Set = false;
    BusyPointer busy;
    picLens->ShowLensSummary();
    picLens->ShowLensSimK();
    picLens->ShowFluoresceinView();
    ShownLens = CurrentLens;
}

// Clears both hand-back flags, reselects the patient, refills its page from CurrentPatient and
// leaves Update off.
void frmTopographerInterface_A::TakeBackFromAssistant()
{
    FitReturnPending = false;
    SaveLensOnEditorSave = false;
    SelectPatientNode(CurrentPatient.id);
    ShowPatient();
    picPatient->SetUpdateEnabled(false);
}

void frmTopographerInterface_A::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, also while a modeless window is open; but
    // changes on the patient page are kept or dropped first, or the program stays.
    if (!SettlePendingEdits()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing is emitted only after the edits are settled and the event is accepted.
    emit Closing();
    EndProgram();
}

// Closes every other visible top-level window, then runs the end hook when one is set.
void frmTopographerInterface_A::EndProgram()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->close();
    }
    if (ProgramEndHook())
        ProgramEndHook()();
}
