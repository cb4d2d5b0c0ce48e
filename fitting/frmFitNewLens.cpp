/*
 * Runs the modal rigid-lens fitting window over the working exam: FitNewLensLogic in m_logic makes
 * the decisions, and this class draws their results into the map, fluorescein and tear-layer
 * pictures. Buttons and mouse handlers call the logic, then redraw and call SyncCommands so the
 * buttons follow the logic's state. The de-tilt tools in m_tools and the AxisMarker and FluHandle
 * fields are shared between the mouse handlers and RedrawAfterTilt. Drawing steps that can throw
 * ArithError run inside Guarded, so a failed step leaves the pictures as far as they got and the
 * window still refreshes.
 */
#include "fitting/frmFitNewLens.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"
#include "common/Preferences.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "fitting/FittingWidgets.h"
#include "fitting/PatientSummary.h"
#include "fitting/QuadrantRows.h"
#include "fitting/TopographyMap.h"
#include "fitting/frmOrthokPowerError.h"
#include "spinex1/Spinex1.h"
#include "topography/CorneaFit.h"
#include "topography/PointQueries.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/Fluorescein.h"
#include "topography/views/MapViews.h"
#include "topography/views/PictureBox.h"
#include "topography/views/TiltWheelView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <cmath>
#include <functional>

namespace {

constexpr int PictureSide = 300;

// Builds a fixed-size PictureBox with an object name; the background is black unless the caller
// passes another colour.
PictureBox* Box(QWidget* parent, const char* name, int width, int height, QColor background = Qt::black)
{
    auto* box = new PictureBox(parent, background);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedSize(width, height);
    return box;
}

// Only ArithError is caught here; any other exception still leaves the step and the caller.
void Guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const ArithError&) {
        // the model stays as far as it got; the pointer comes back all the same
    }
}

} // namespace

frmFitNewLens::frmFitNewLens(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFitNewLens"));
    setWindowTitle(QStringLiteral("Fit New Rigid Contact Lens"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // Two columns: the patient, design, lens and notes column on the left, and the picture grid on
    // the right.
    auto* outer = new QHBoxLayout(this);
    auto* left = new QGridLayout;
    int row = 0;
    m_summary = new PatientSummary(this);
    // Each addWidget with row++ moves to the next grid row, so the order of these blocks is the
    // order on screen.
    left->addWidget(m_summary, row++, 0, 1, 5);

    cmbDesign = new QComboBox(this);
    cmbDesign->setObjectName(QStringLiteral("cmbDesign"));
    for (int i = 0; i < FitDesignCount; ++i)
        cmbDesign->addItem(QString::fromLatin1(FitDesignText(i)));
    cmdSuggest = new QPushButton(QStringLiteral("Suggest"), this);
    cmdSuggest->setObjectName(QStringLiteral("cmdSuggest"));
    left->addWidget(MakeLabel(this, QStringLiteral("Design")), row, 0);
    left->addWidget(cmbDesign, row, 1, 1, 2);
    left->addWidget(cmdSuggest, row++, 3);

    auto* headline = new QGroupBox(QStringLiteral("Current lens headline parameters"), this);
    auto* hg = new QGridLayout(headline);
    lblLensBOZR = MakeResultLabel(headline, "lblLensBOZR");
    lblLensTD = MakeResultLabel(headline, "lblLensTD");
    lblLensBVP = MakeResultLabel(headline, "lblLensBVP");
    hg->addWidget(MakeLabel(headline, QStringLiteral("Base curve")), 0, 0);
    hg->addWidget(lblLensBOZR, 0, 1);
    hg->addWidget(MakeLabel(headline, QStringLiteral("Diameter")), 1, 0);
    hg->addWidget(lblLensTD, 1, 1);
    hg->addWidget(MakeLabel(headline, QStringLiteral("Power")), 2, 0);
    hg->addWidget(lblLensBVP, 2, 1);
    left->addWidget(headline, row++, 0, 1, 5);

    left->addWidget(MakeLabel(this, QStringLiteral("Notes:")), row++, 0);
    rtbComments = new QTextEdit(this);
    rtbComments->setObjectName(QStringLiteral("rtbComments"));
    rtbComments->setAcceptRichText(false);
    rtbComments->setMaximumHeight(80);
    left->addWidget(rtbComments, row++, 0, 1, 5);

    auto* buttons = new QHBoxLayout;
    cmdEditLens = new QPushButton(QStringLiteral("&Edit  ..."), this);
    cmdEditLens->setObjectName(QStringLiteral("cmdEditLens"));
    cmdApply = new QPushButton(QStringLiteral("Save"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdEditLens);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    left->addLayout(buttons, row++, 0, 1, 5);
    // The stretch goes to the first unused row, so the spare height sits below the buttons.
    left->setRowStretch(row, 1);
    outer->addLayout(left);

    auto* pictureGrid = new QGridLayout;
    picTopography = Box(this, "picTopography", PictureSide, PictureSide);
    // The two Under pictures are created but hidden and never put in a layout; the drawing calls
    // receive them as second pictures beside the visible ones.
    picTopographyUnder = Box(this, "picTopographyUnder", PictureSide, PictureSide);
    picTopographyScale = Box(this, "picTopographyScale", 44, PictureSide);
    picFlu = Box(this, "picFlu", PictureSide, PictureSide);
    picFluUnder = Box(this, "picFluUnder", PictureSide, PictureSide);
    picTearLayer = Box(this, "picTearLayer", PictureSide, 120, Qt::white);
    picTopographyUnder->hide();
    picFluUnder->hide();
    pictureGrid->addWidget(picTopography, 0, 0);
    pictureGrid->addWidget(picTopographyScale, 0, 1);
    pictureGrid->addWidget(picFlu, 0, 2);
    pictureGrid->addWidget(picTearLayer, 1, 2, Qt::AlignTop);
    auto* tools = new QHBoxLayout;
    cmdImprove = new QPushButton(QStringLiteral("Improve Fit"), this);
    cmdImprove->setObjectName(QStringLiteral("cmdImprove"));
    cmdManualDeTilt = new QPushButton(QStringLiteral("Manual DeTilt"), this);
    cmdManualDeTilt->setObjectName(QStringLiteral("cmdManualDeTilt"));
    cmdReCentre = new QPushButton(QStringLiteral("Manual ReCentre"), this);
    cmdReCentre->setObjectName(QStringLiteral("cmdReCentre"));
    // The three de-tilt buttons start hidden and are shown only by ShowQuadSymTools; HideTools
    // hides them again.
    for (QPushButton* b : {cmdImprove, cmdManualDeTilt, cmdReCentre}) {
        b->hide();
        tools->addWidget(b);
    }
    pictureGrid->addLayout(tools, 1, 0, 1, 2, Qt::AlignTop);
    outer->addLayout(pictureGrid);

    picEditQuadSym = new QGroupBox(QStringLiteral("Edit QuadSym:"), this);
    picEditQuadSym->setObjectName(QStringLiteral("picEditQuadSym"));
    auto* panel = new QGridLayout(picEditQuadSym);
    spxNumBSCurves = MakeSpin(picEditQuadSym, "spxNumBSCurves", {1, 5, 1, 0, false, true, 0});
    // The count spin box starts locked; each Spin rounds its value and shows that many quadrant
    // rows.
    spxNumBSCurves->SetLocked(true);
    panel->addWidget(MakeLabel(picEditQuadSym, QStringLiteral("Number of back surface radii:")), 0, 0);
    panel->addWidget(spxNumBSCurves, 0, 1);
    m_quadRows = new QuadrantRows(picEditQuadSym);
    panel->addWidget(m_quadRows, 1, 0, 1, 4);
    const struct { const char* text; const char* name; } panelButtons[] = {
        {"Apply", "cmdEditQuadSymApply"}, {"OK", "cmdEditQuadSymOK"}, {"Cancel", "cmdEditQuadSymCancel"}};
    QPushButton* pb[3] = {};
    for (int i = 0; i < 3; ++i) {
        pb[i] = new QPushButton(QString::fromLatin1(panelButtons[i].text), picEditQuadSym);
        pb[i]->setObjectName(QString::fromLatin1(panelButtons[i].name));
        panel->addWidget(pb[i], 2, i + 1);
    }
    pictureGrid->addWidget(picEditQuadSym, 2, 0, 1, 3);
    pictureGrid->setRowStretch(3, 1);
    picEditQuadSym->hide();
    connect(spxNumBSCurves, &Spinex1::Spin, this,
            [this] { ShowQuadSymRows(static_cast<int>(std::lround(spxNumBSCurves->Value()))); });
    // Apply keeps the panel open; nothing is applied when ReadQuadSymPanel rejects the count, and
    // the redraw follows only when ApplyPanel returns true.
    connect(pb[0], &QPushButton::clicked, this, [this] {
        int n = 0;
        QuadrantZone zones[MaxQuadrantZones];
        BusyPointer busy;
        if (ReadQuadSymPanel(n, zones) && m_logic.ApplyPanel(n, zones))
            RedrawAfterTilt();
    });
    // OK redraws and closes the panel only when both the read and PanelOK succeed; otherwise the
    // panel stays open for another try.
    connect(pb[1], &QPushButton::clicked, this, [this] {
        int n = 0;
        QuadrantZone zones[MaxQuadrantZones];
        BusyPointer busy;
        if (ReadQuadSymPanel(n, zones) && m_logic.PanelOK(n, zones)) {
            RedrawAfterTilt();
            ClosePanel();
        }
    });
    // Cancel always undoes through the logic, redraws and closes, with no read of the panel.
    connect(pb[2], &QPushButton::clicked, this, [this] {
        BusyPointer busy;
        m_logic.PanelCancel();
        RedrawAfterTilt();
        ClosePanel();
    });
    connect(cmdImprove, &QPushButton::clicked, this, [this] {
        SettleLensTilt();
        RedrawAfterTilt();
    });
    connect(cmdManualDeTilt, &QPushButton::clicked, this, &frmFitNewLens::cmdManualDeTilt_Click);
    // The size-all cursor marks re-centre mode until the next map press that PressOnMap reports as
    // ReCentre; picTopography_MouseDown puts the cursor back.
    connect(cmdReCentre, &QPushButton::clicked, this, [this] {
        setCursor(Qt::SizeAllCursor);
        m_tools.StartReCentre();
    });
    connect(picTopography, &PictureBox::MouseDown, this, &frmFitNewLens::picTopography_MouseDown);
    connect(picTopography, &PictureBox::MouseMove, this, &frmFitNewLens::picTopography_MouseMove);
    connect(picTopography, &PictureBox::MouseUp, this, [this] { picTopography_MouseUp(); });
    connect(picFlu, &PictureBox::MouseDown, this, &frmFitNewLens::picFlu_MouseDown);
    connect(picFlu, &PictureBox::MouseMove, this, &frmFitNewLens::picFlu_MouseMove);
    connect(picFlu, &PictureBox::MouseUp, this, [this] { picFlu_MouseUp(); });

    connect(cmbDesign, &QComboBox::activated, this, &frmFitNewLens::cmbDesign_Click);
    connect(cmdSuggest, &QPushButton::clicked, this, &frmFitNewLens::cmdSuggest_Click);
    connect(cmdEditLens, &QPushButton::clicked, this, &frmFitNewLens::cmdEditLens_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmFitNewLens::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFitNewLens::cmdCancel_Click);
    CentreInTwips(this, 15345, 10470);
    Form_Load();
}

frmFitNewLens::~frmFitNewLens() = default;

// The logic loads first because the summary reads its texts and prescription. The map kind comes
// from the main window's map type once, at load, and every later RedrawTopographyMap reuses it.
void frmFitNewLens::Form_Load()
{
    m_logic.Load();
    m_summary->Show(m_logic.LoadTexts(), m_logic.Prescription().dblReadingAdd, MakeSimKTexts(CurrentExam, FinalSimK));
    cmbDesign->setCurrentIndex(0);
    ClearLensDisplay();
    lngMapKind = MapKindOfMapType(static_cast<int>(CurrentMapType));
    DrawTopographyMap(lngMapKind, picTopography->Pic(), picTopographyScale->Pic());
    rtbComments->setPlainText(Q(CurrentPatient.Notes));
    HideTools();
    RefreshPictures();
    SyncCommands();
}

void frmFitNewLens::ShowModeSimKSummary()
{
    // An empty optional leaves the summary rows as they were.
    if (const std::optional<SimKTexts> t = ModeSimKTexts(CornealModelMode, CurrentExam, InstrumentSimK))
        m_summary->ShowModeSimKSummary(*t);
}

void frmFitNewLens::ShowCornealModelSummary()
{
    ShowModeSimKSummary();
}

void frmFitNewLens::ShowLensHeadline(const LensRecord& lens)
{
    const LensHeadline h = MakeLensHeadline(lens);
    lblLensBOZR->setText(Q(h.BOZR));
    lblLensTD->setText(Q(h.TD));
    lblLensBVP->setText(Q(h.BVP));
}

// The blank tag on the fluorescein picture marks it as holding no pattern; the headline labels are
// emptied as well.
void frmFitNewLens::ClearLensDisplay()
{
    picFlu->Cls();
    picTearLayer->Cls();
    picFlu->Pic().Tag = FluoresceinBlankTag;
    for (QLabel* l : {lblLensBOZR, lblLensTD, lblLensBVP})
        l->clear();
}

void frmFitNewLens::RedrawTopographyMap()
{
    HideTools();
    DrawTopographyMap(lngMapKind, picTopography->Pic(), picTopographyScale->Pic());
    RefreshPictures();
}

void frmFitNewLens::DrawFluoresceinView(bool overlay)
{
    ShowFluorescein(true, picFlu->Pic(), picFluUnder->Pic(), picTearLayer->Pic(), FluHandle, overlay);
    RefreshPictures();
}

void frmFitNewLens::RefreshPictures()
{
    for (PictureBox* p : {picTopography, picTopographyScale, picFlu, picTearLayer})
        p->Refresh();
}

// CommandsEnabled gates all five buttons. When it is false, Save and Edit are off whatever
// SaveEnabled and EditEnabled say; when it is true, those two follow their own checks.
void frmFitNewLens::SyncCommands()
{
    const bool on = m_logic.CommandsEnabled();
    cmdSuggest->setEnabled(on);
    cmbDesign->setEnabled(on);
    cmdCancel->setEnabled(on);
    cmdApply->setEnabled(on && m_logic.SaveEnabled());
    cmdEditLens->setEnabled(on && m_logic.EditEnabled());
}

// Ignored while the logic is busy. The index is not used because Suggest reads the combo's current
// index itself.
void frmFitNewLens::cmbDesign_Click(int)
{
    if (m_logic.Busy())
        return;
    m_logic.DesignChosen();
    HideTools();
    ClearLensDisplay();
    RefreshPictures();
    SyncCommands();
}

void frmFitNewLens::cmdSuggest_Click()
{
    // Three outcomes: the orthokeratology power note is shown modally and nothing is redrawn; any
    // other result except Fitted leaves the window as it is; Fitted redraws the headline, the map
    // and the pattern without overlay.
    const FitNewLensLogic::SuggestResult r = m_logic.Suggest(cmbDesign->currentIndex());
    if (r == FitNewLensLogic::SuggestResult::OrthokPowerError) {
        frmOrthokPowerError note(this);
        note.exec();
        return;
    }
    if (r != FitNewLensLogic::SuggestResult::Fitted)
        return;
    BusyPointer busy;
    ShowLensHeadline(CurrentLens);
    RedrawTopographyMap();
    DrawFluoresceinView(false);
    SyncCommands();
}

void frmFitNewLens::cmdEditLens_Click()
{
    // SyncCommands below runs whether or not the editor changed the lens.
    if (m_logic.Edit()) {
        // the editor has returned: show what it left
        BusyPointer busy;
        picEditQuadSym->hide();
        // Design 76 is the only design that gets the de-tilt tools and the de-tilted map; every
        // other design redraws the plain map.
        if (CurrentLens.design_id == 76)
            ShowQuadSymTools();
        else
            RedrawTopographyMap();
        DrawFluoresceinView(false);
        ShowLensHeadline(CurrentLens);
    }
    SyncCommands();
}

void frmFitNewLens::cmdApply_Click()
{
    m_logic.Save(rtbComments->toPlainText().toStdString());
    SyncCommands();
}

// Returns whether the window closed. m_closing is set before the dialog is released, so a close
// event that arrives afterwards is accepted without asking the logic a second time.
bool frmFitNewLens::cmdCancel_Click()
{
    if (!m_logic.Close(rtbComments->toPlainText().toStdString())) {
        SyncCommands();
        return false;
    }
    m_closing = true;
    QDialog::reject();
    return true;
}

// Escape and other reject paths go through the same Close check as the Close button, so the logic
// can keep the window open.
void frmFitNewLens::reject()
{
    cmdCancel_Click();
}

void frmFitNewLens::closeEvent(QCloseEvent* event)
{
    // A refused Close ignores the event, and the window stays.
    if (m_closing || cmdCancel_Click())
        event->accept();
    else
        event->ignore();
}

void frmFitNewLens::HideTools()
{
    m_tools.Hide();
    for (QPushButton* b : {cmdImprove, cmdManualDeTilt, cmdReCentre})
        b->hide();
}

// The detilt state is reset before the tools are shown. The fit is finished inside Guarded, so an
// ArithError still lets the de-tilted map be drawn from the partial fit.
void frmFitNewLens::ShowQuadSymTools()
{
    ResetDetilt();
    m_tools.Show();
    Guarded([] { FinishCorneaFit(); }); // the de-tilted map is drawn from the fit as far as it got
    ShowDetiltedMap(picTopography->Pic(), picTopographyUnder->Pic(), AxisMarker);
    RefreshPictures();
    for (QPushButton* b : {cmdImprove, cmdManualDeTilt, cmdReCentre})
        b->show();
}

// All three drawing steps share one Guarded block: an ArithError in the fluorescein step skips the
// wheel and the map, but RefreshPictures still runs. The de-tilted map is redrawn only while the
// tools are shown.
void frmFitNewLens::RedrawAfterTilt()
{
    BusyPointer busy;
    Guarded([this] {
        ShowFluorescein(true, picFlu->Pic(), picFluUnder->Pic(), picTearLayer->Pic(), FluHandle, true);
        DrawTiltWheel(picFlu->Pic(), m_tools.TiltWheelMode());
        if (m_tools.Shown())
            ShowDetiltedMapAtAxis(picTopography->Pic(), picTopographyUnder->Pic());
    });
    RefreshPictures();
}

// Only the fluorescein picture holds the wheel, so only that picture is refreshed.
void frmFitNewLens::cmdManualDeTilt_Click()
{
    m_tools.ToggleTiltWheel();
    DrawTiltWheel(picFlu->Pic(), m_tools.TiltWheelMode());
    picFlu->Refresh();
}

void frmFitNewLens::ShowQuadSymRows(int count)
{
    // The second argument is 1 for a single row and 2 for any larger count; for example, count 3
    // gives ShowRows(3, 2).
    m_quadRows->ShowRows(count, count == 1 ? 1 : 2);
}

bool frmFitNewLens::ReadQuadSymPanel(int& n, QuadrantZone* zones) const
{
    // The 0.01 absorbs a value just under a whole number: 2.995 gives floor(3.005) = 3, while 2.98
    // gives floor(2.99) = 2. n is written even when the range check fails.
    n = static_cast<int>(std::floor(spxNumBSCurves->Value() + 0.01));
    if (n < 1 || n > MaxQuadrantZones) {
        Ui().MsgBox("Number of back surface radii out of range", "Range Check", MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    // zones must have room for MaxQuadrantZones entries, which is the array size both panel
    // lambdas pass.
    for (int i = 0; i < n; ++i)
        zones[i] = m_quadRows->Zone(i);
    return true;
}

void frmFitNewLens::ClosePanel()
{
    picEditQuadSym->hide();
    SyncCommands();
}

void frmFitNewLens::picTopography_MouseDown(float x, float y)
{
    // The scale is taken from the map picture before the hit test, because the same x and y feed
    // PressOnMap and SetAxisThroughPoint.
    SetPictureScale(picTopography->Pic());
    switch (m_tools.PressOnMap(x, y, AxisMarker.x, AxisMarker.y)) {
    case DetiltTools::MapPress::ReCentre: {
        BusyPointer busy;
        Guarded([&] {
            SetAxisThroughPoint(x, y);
            RedrawAfterTilt();
        });
        // The cursor is restored after the Guarded block, so it comes back even if setting the
        // axis throws ArithError.
        unsetCursor();
        break;
    }
    case DetiltTools::MapPress::DragMarker:
        // The dragging flag is what lets picTopography_MouseMove and picTopography_MouseUp act; a
        // plain press without it does nothing more.
        AxisMarker.dragging = true;
        break;
    case DetiltTools::MapPress::Nothing:
        break;
    }
}

void frmFitNewLens::picTopography_MouseMove(float x, float y)
{
    if (!AxisMarker.dragging)
        return;
    SetPictureScale(picTopography->Pic());
    DragAxisMarker(x, y, picTopography->Pic(), picTopographyUnder->Pic(), AxisMarker);
    picTopography->Refresh();
}

void frmFitNewLens::picTopography_MouseUp()
{
    if (!AxisMarker.dragging)
        return;
    // The flag is cleared before the redraw, so the drag ends with one full redraw and later moves
    // are ignored.
    AxisMarker.dragging = false;
    RedrawAfterTilt();
}

void frmFitNewLens::picFlu_MouseDown(float x, float y)
{
    // A press can grab the meridian handle and also reach the tilt wheel when wheel mode is on;
    // both run for the same press.
    if (FluoresceinMouseDown(x, y, picFlu->Pic(), FluHandle))
        picFlu->setCursor(Qt::SizeAllCursor);
    if (m_tools.TiltWheelMode())
        TiltWheelMouseDown(picFlu->Pic(), x, y);
    picFlu->Refresh();
}

void frmFitNewLens::picFlu_MouseMove(float x, float y)
{
    // Moving the handle can change the tear-layer profile, so that picture is refreshed along with
    // the pattern.
    FluoresceinMouseMove(x, y, picFlu->Pic(), picFluUnder->Pic(), picTearLayer->Pic(), FluHandle);
    if (m_tools.TiltWheelMode())
        TiltWheelMouseMove(picFlu->Pic(), x, y);
    picFlu->Refresh();
    picTearLayer->Refresh();
}

void frmFitNewLens::picFlu_MouseUp()
{
    if (HandleMouseUp(FluHandle))
        picFlu->unsetCursor();
    if (!m_tools.TiltWheelMode())
        return;
    // tilted starts false, so an ArithError inside TiltWheelMouseUp means no redraw.
    bool tilted = false;
    Guarded([&] { tilted = TiltWheelMouseUp(picFlu->Pic()); });
    if (tilted)
        RedrawAfterTilt();
    picFlu->Refresh();
}
