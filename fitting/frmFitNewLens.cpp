#include "fitting/frmFitNewLens.h"

#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "fitting/FittingWidgets.h"
#include "fitting/PatientSummary.h"
#include "fitting/QuadrantRows.h"
#include "fitting/frmOrthokPowerError.h"
#include "spinex1/Spinex1.h"
#include "common/CheckedMath.h"
#include "topography/CorneaFit.h"
#include "topography/MapScale.h"
#include "topography/PointQueries.h"
#include "topography/views/MapViews.h"
#include "topography/views/Picture.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

void FitNewLensPictures::DrawMap(int kind, QImage& map, QImage& scale)
{
    map.fill(Qt::white);
    scale.fill(Qt::white);
    constexpr MapType types[4] = {MapType::Axial, MapType::AxialPower, MapType::Height, MapType::Tangential};
    if (kind < 0 || kind > 3)
        return;
    Picture visible(map.width(), map.height());
    Picture under(map.width(), map.height());
    Picture profile(map.width(), 100, Qt::white);
    Picture legend(scale.width(), scale.height());
    MeridianHandle handle;
    ShowMapOfType(types[kind], visible, under, profile, legend, handle);
    map = visible.Image().copy();
    scale = legend.Image().copy();
}

void FitNewLensPictures::DrawDetiltedMap(QImage& map, MeridianHandle& marker)
{
    ShowDetiltedMap(m_visible, m_under, marker);
    map = m_visible.Image().copy();
}

void FitNewLensPictures::RedrawDetiltedMap(QImage& map)
{
    ShowDetiltedMapAtAxis(m_visible, m_under);
    map = m_visible.Image().copy();
}

void FitNewLensPictures::DragMarker(float x, float y, QImage& map, MeridianHandle& marker)
{
    DragAxisMarker(x, y, m_visible, m_under, marker);
    map = m_visible.Image().copy();
}

void FitNewLensPictures::DrawFluorescein(QImage& flu, QImage& tearLayer)
{
    ClearLens(flu, tearLayer);
}

void FitNewLensPictures::ClearLens(QImage& flu, QImage& tearLayer)
{
    flu.fill(Qt::black);
    tearLayer.fill(Qt::white);
}

namespace {

QLabel* PictureLabel(QWidget* parent, const char* name, const QImage& image)
{
    QLabel* l = MakeLabel(parent, QString(), name);
    l->setFixedSize(image.size());
    l->setPixmap(QPixmap::fromImage(image));
    return l;
}

} // namespace

frmFitNewLens::frmFitNewLens(QWidget* parent, std::unique_ptr<FitNewLensPictures> pictures)
    : QDialog(parent), m_pictures(pictures ? std::move(pictures) : std::make_unique<FitNewLensPictures>()),
      m_map(300, 300, QImage::Format_RGB32), m_scale(60, 300, QImage::Format_RGB32),
      m_flu(300, 300, QImage::Format_RGB32), m_tearLayer(300, 120, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("frmFitNewLens"));
    setWindowTitle(QStringLiteral("Fit New Rigid Contact Lens"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_map.fill(Qt::white);
    m_scale.fill(Qt::white);
    m_flu.fill(Qt::black);
    m_tearLayer.fill(Qt::white);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QGridLayout;
    int row = 0;
    m_summary = new PatientSummary(this);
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
    left->setRowStretch(row, 1);
    outer->addLayout(left);

    auto* pictureGrid = new QGridLayout;
    picTopography = PictureLabel(this, "picTopography", m_map);
    picTopographyScale = PictureLabel(this, "picTopographyScale", m_scale);
    picFlu = PictureLabel(this, "picFlu", m_flu);
    picTearLayer = PictureLabel(this, "picTearLayer", m_tearLayer);
    pictureGrid->addWidget(picTopography, 0, 0);
    pictureGrid->addWidget(picTopographyScale, 0, 1);
    pictureGrid->addWidget(picFlu, 1, 0);
    pictureGrid->addWidget(picTearLayer, 2, 0);
    auto* tools = new QHBoxLayout;
    cmdImprove = new QPushButton(QStringLiteral("Improve Fit"), this);
    cmdImprove->setObjectName(QStringLiteral("cmdImprove"));
    cmdManualDeTilt = new QPushButton(QStringLiteral("Manual DeTilt"), this);
    cmdManualDeTilt->setObjectName(QStringLiteral("cmdManualDeTilt"));
    cmdReCentre = new QPushButton(QStringLiteral("Manual ReCentre"), this);
    cmdReCentre->setObjectName(QStringLiteral("cmdReCentre"));
    for (QPushButton* b : {cmdImprove, cmdManualDeTilt, cmdReCentre}) {
        b->hide();
        tools->addWidget(b);
    }
    pictureGrid->addLayout(tools, 3, 0);
    outer->addLayout(pictureGrid);

    picEditQuadSym = new QGroupBox(QStringLiteral("Edit QuadSym:"), this);
    picEditQuadSym->setObjectName(QStringLiteral("picEditQuadSym"));
    auto* panel = new QGridLayout(picEditQuadSym);
    spxNumBSCurves = MakeSpin(picEditQuadSym, "spxNumBSCurves", {1, 5, 1, 0, false, true, 0});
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
    pictureGrid->addWidget(picEditQuadSym, 4, 0, 1, 2);
    picEditQuadSym->hide();
    connect(spxNumBSCurves, &Spinex1::Spin, this,
            [this] { ShowQuadSymRows(static_cast<int>(std::lround(spxNumBSCurves->Value()))); });
    connect(pb[0], &QPushButton::clicked, this, [this] {
        int n = 0;
        QuadrantZone zones[MaxQuadrantZones];
        BusyPointer busy;
        if (ReadPanel(n, zones) && m_logic.ApplyPanel(n, zones))
            RedrawAfterTilt();
    });
    connect(pb[1], &QPushButton::clicked, this, [this] {
        int n = 0;
        QuadrantZone zones[MaxQuadrantZones];
        BusyPointer busy;
        if (ReadPanel(n, zones) && m_logic.PanelOK(n, zones)) {
            RedrawAfterTilt();
            ClosePanel();
        }
    });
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
    connect(cmdManualDeTilt, &QPushButton::clicked, this, [this] { m_tools.ToggleTiltWheel(); });
    connect(cmdReCentre, &QPushButton::clicked, this, [this] {
        setCursor(Qt::SizeAllCursor);
        m_tools.StartReCentre();
    });
    picTopography->installEventFilter(this);

    connect(cmbDesign, &QComboBox::activated, this, &frmFitNewLens::cmbDesign_Click);
    connect(cmdSuggest, &QPushButton::clicked, this, &frmFitNewLens::cmdSuggest_Click);
    connect(cmdEditLens, &QPushButton::clicked, this, &frmFitNewLens::cmdEditLens_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmFitNewLens::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFitNewLens::cmdCancel_Click);
    CentreInTwips(this, 15345, 10470);
    Form_Load();
}

frmFitNewLens::~frmFitNewLens() = default;

void frmFitNewLens::Form_Load()
{
    m_logic.Load();
    m_summary->Show(m_logic.LoadTexts(), m_logic.Prescription().ReadingAdd, MakeSimKTexts(CurrentExam, FinalSimK));
    cmbDesign->setCurrentIndex(0);
    ClearLensDisplay();
    m_pictures->DrawMap(MapKindOfMapType(static_cast<int>(CurrentMapType)), m_map, m_scale);
    rtbComments->setPlainText(Q(CurrentPatient.Notes));
    ShowPictures();
    SyncCommands();
}

void frmFitNewLens::ShowLensHeadline(const LensRecord& lens)
{
    const LensHeadline h = MakeLensHeadline(lens);
    lblLensBOZR->setText(Q(h.BOZR));
    lblLensTD->setText(Q(h.TD));
    lblLensBVP->setText(Q(h.BVP));
}

void frmFitNewLens::ClearLensDisplay()
{
    m_pictures->ClearLens(m_flu, m_tearLayer);
    for (QLabel* l : {lblLensBOZR, lblLensTD, lblLensBVP})
        l->clear();
    ShowPictures();
}

void frmFitNewLens::ShowPictures()
{
    picTopography->setPixmap(QPixmap::fromImage(m_map));
    picTopographyScale->setPixmap(QPixmap::fromImage(m_scale));
    picFlu->setPixmap(QPixmap::fromImage(m_flu));
    picTearLayer->setPixmap(QPixmap::fromImage(m_tearLayer));
}

void frmFitNewLens::SyncCommands()
{
    const bool on = m_logic.CommandsEnabled();
    cmdSuggest->setEnabled(on);
    cmbDesign->setEnabled(on);
    cmdCancel->setEnabled(on);
    cmdApply->setEnabled(on && m_logic.SaveEnabled());
    cmdEditLens->setEnabled(on && m_logic.EditEnabled());
}

void frmFitNewLens::cmbDesign_Click(int)
{
    if (m_logic.Busy())
        return;
    m_logic.DesignChosen();
    HideTools();
    ClearLensDisplay();
    SyncCommands();
}

void frmFitNewLens::cmdSuggest_Click()
{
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
    HideTools();
    m_pictures->DrawMap(MapKindOfMapType(static_cast<int>(CurrentMapType)), m_map, m_scale);
    m_pictures->DrawFluorescein(m_flu, m_tearLayer);
    ShowPictures();
    SyncCommands();
}

void frmFitNewLens::cmdEditLens_Click()
{
    if (m_logic.Edit()) {
        BusyPointer busy;
        picEditQuadSym->hide();
        if (CurrentLens.design_id == 76) {
            ShowQuadSymTools();
        } else {
            HideTools();
            m_pictures->DrawMap(MapKindOfMapType(static_cast<int>(CurrentMapType)), m_map, m_scale);
        }
        m_pictures->DrawFluorescein(m_flu, m_tearLayer);
        ShowPictures();
        ShowLensHeadline(CurrentLens);
    }
    SyncCommands();
}

void frmFitNewLens::cmdApply_Click()
{
    m_logic.Save(rtbComments->toPlainText().toStdString());
    SyncCommands();
}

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

void frmFitNewLens::reject()
{
    cmdCancel_Click();
}

void frmFitNewLens::closeEvent(QCloseEvent* event)
{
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

void frmFitNewLens::ShowQuadSymTools()
{
    ResetDetilt();
    m_tools.Show();
    try {
        FinishCorneaFit();
    } catch (const ArithError&) {
        // the de-tilted map is drawn from the fit as far as it got
    }
    m_pictures->DrawDetiltedMap(m_map, m_axisMarker);
    ShowPictures();
    for (QPushButton* b : {cmdImprove, cmdManualDeTilt, cmdReCentre})
        b->show();
}

void frmFitNewLens::RedrawAfterTilt()
{
    BusyPointer busy;
    m_pictures->DrawFluorescein(m_flu, m_tearLayer);
    if (m_tools.Shown())
        m_pictures->RedrawDetiltedMap(m_map);
    ShowPictures();
}

void frmFitNewLens::ShowQuadSymRows(int count)
{
    m_quadRows->ShowRows(count, count == 1 ? 1 : 2);
}

bool frmFitNewLens::ReadPanel(int& n, QuadrantZone* zones) const
{
    n = static_cast<int>(std::floor(spxNumBSCurves->Value() + 0.01));
    if (n < 1 || n > MaxQuadrantZones) {
        Ui().MsgBox("Number of back surface radii out of range", "Range Check", MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    for (int i = 0; i < n; ++i)
        zones[i] = m_quadRows->Zone(i);
    return true;
}

void frmFitNewLens::ClosePanel()
{
    picEditQuadSym->hide();
    SyncCommands();
}

bool frmFitNewLens::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool move = event->type() == QEvent::MouseMove;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if ((press || move || release) && watched == picTopography) {
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        if (press)
            picTopography_MouseDown(float(at.x()), float(at.y()));
        else if (move)
            picTopography_MouseMove(float(at.x()), float(at.y()));
        else
            picTopography_MouseUp();
    }
    return QDialog::eventFilter(watched, event);
}

void frmFitNewLens::picTopography_MouseDown(float x, float y)
{
    switch (m_tools.PressOnMap(x, y, m_axisMarker.x, m_axisMarker.y)) {
    case DetiltTools::MapPress::ReCentre:
        try {
            BusyPointer busy;
            SetAxisThroughPoint(x, y);
            RedrawAfterTilt();
        } catch (const ArithError&) {
            // the pointer comes back whatever happened
        }
        unsetCursor();
        break;
    case DetiltTools::MapPress::DragMarker:
        m_axisMarker.dragging = true;
        break;
    case DetiltTools::MapPress::Nothing:
        break;
    }
}

void frmFitNewLens::picTopography_MouseMove(float x, float y)
{
    if (!m_axisMarker.dragging)
        return;
    m_pictures->DragMarker(x, y, m_map, m_axisMarker);
    ShowPictures();
}

void frmFitNewLens::picTopography_MouseUp()
{
    if (!m_axisMarker.dragging)
        return;
    m_axisMarker.dragging = false;
    RedrawAfterTilt();
}
