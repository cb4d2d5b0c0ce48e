/*
 * Builds the exam page's widgets at fixed pixel positions and routes the map list, the Scale
 * button and the overlay's mouse events to the map-drawing and analysis code. AnalyseAndShow runs
 * the analysis, draws the chosen map through cmbTopography_Click, fills the sim-K labels and
 * enables the fit buttons according to CorneaModel.AnalysisOK. The overlay picture lies exactly
 * over the map picture, so it gets the mouse and the handle is drawn on it. MapHandle carries the
 * drag from MouseDown through MouseMove to MouseUp. CurrentMapType, FinalSimK and CorneaModel are
 * not members of the page: the page reads and writes them alongside other code.
 */
#include "mainwindow/ExamPage.h"
#include "mainwindow/PageWidgets.h"

#include "common/FixedText.h"
#include "common/WorkingState.h"
#include "topography/views/PictureBox.h"
#include "mainwindow/SimKLabels.h"
#include "mainwindow/WindowLauncher.h"
#include "mainwindow/frmMapScale.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"
#include "topography/MapScale.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/MapViews.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Side of the square map pictures in pixels; the scale strip, the attributes box, the right column
// and the quick-fit row are placed from it, e.g. the right column starts at x = 360 + 58 = 418.
constexpr int MapSide = 360;

} // namespace

ExamPage::ExamPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picExam"));
    setAutoFillBackground(true);

    PageLabel(this, QStringLiteral("Select map"), 4, 6, 70);
    cmbTopography = new QComboBox(this);
    cmbTopography->setObjectName(QStringLiteral("cmbTopography"));
    cmbTopography->setGeometry(76, 4, 170, 22);
    PageLabel(this, QStringLiteral("Topographer"), 260, 6, 80);
    // ShowExamSimK replaces this caption with the instrument of the exam analysed last.
    Label1_17 = PageLabel(this, QStringLiteral("Medmont"), 342, 6, 120, "Label1_17");

    picTopography = new PictureBox(this);
    picTopography->setObjectName(QStringLiteral("picTopography"));
    picTopography->setGeometry(4, 32, MapSide, MapSide);
    // Same geometry as the map picture and raised above it, so mouse presses land here and the
    // handle is drawn over the map without touching it.
    picTopogOverlay = new PictureBox(this);
    picTopogOverlay->setObjectName(QStringLiteral("picTopogOverlay"));
    picTopogOverlay->setGeometry(4, 32, MapSide, MapSide);
    picTopogOverlay->raise();
    // A child of the overlay, not of the page, at its top right corner (x = 360 - 52 = 308), so it
    // stays above the overlay.
    cmdMapScale = PageButton(picTopogOverlay, QStringLiteral("Scale"), "cmdMapScale", MapSide - 52, 2, 50);
    picTopographyScale = new PictureBox(this);
    picTopographyScale->setObjectName(QStringLiteral("picTopographyScale"));
    picTopographyScale->setGeometry(MapSide + 8, 32, 44, MapSide);
    picTopographyAttributes = new PictureBox(this, Qt::white);
    picTopographyAttributes->setObjectName(QStringLiteral("picTopographyAttributes"));
    // Under the map and as wide as the map plus its scale strip: 360 + 48 = 408 pixels.
    picTopographyAttributes->setGeometry(4, MapSide + 34, MapSide + 48, 100);

    const int x = MapSide + 58;
    const int w = 146;
    int y = 32;
    // Both helpers capture y by reference and move it down 20 pixels, so the order of the calls
    // below sets the column's layout; value rows are indented 8 pixels.
    auto heading = [&](const char* text) {
        PageLabel(this, QString::fromLatin1(text), x, y, w);
        y += 20;
    };
    auto value = [&](const char* design, const char* name) {
        // The caption given here shows only until ShowExamSimK writes the label.
        QLabel* l = PageLabel(this, QString::fromLatin1(design), x + 8, y, w - 8, name);
        y += 20;
        return l;
    };
    heading("Sim K ");
    lblRFlatMed = value("Flat R", "lblRFlatMed");
    lblRSteepMed = value("Steep R", "lblRSteepMed");
    heading("p-Values");
    lblFlatPMed = value("Flat P", "lblFlatPMed");
    lblSteepPMed = value("Steep P", "lblSteepPMed");
    heading("Eccentricity");
    lblFlatEMed = value("Flat E", "lblFlatEMed");
    lblSteepEMed = value("Steep E", "lblSteepEMed");
    heading("Calculated Tilt");
    lblMapTilt = value("Tilt", "lblMapTilt");
    y += 12;
    heading("Fit lenses");
    // The fit buttons sit 30 pixels apart from the y that the "Fit lenses" heading left, and y is
    // not advanced for them.
    cmdFitNewLens = PageButton(this, QStringLiteral("Rigid Lens ..."), "cmdFitNewLens", x, y, 120);
    cmdFlu = PageButton(this, QStringLiteral("Goto Fluorescein"), "cmdFlu", x, y + 30, 120);
    cmdCorneaSag = PageButton(this, QStringLiteral("Rad Cornea Sag"), "cmdCorneaSag", x, y + 60, 120);
    Command3 = PageButton(this, QStringLiteral("Soft Lens ..."), "Command3", x, y + 90, 120);
    // cmdCorneaSag stays connected to Investigate, so showing it is enough to make it work;
    // Command3 is disabled as well.
    for (QPushButton* hidden : {cmdFlu, cmdCorneaSag, Command3})
        hidden->setVisible(false);
    Command3->setEnabled(false);
    connect(cmdCorneaSag, &QPushButton::clicked, this, [] { Windows().Investigate(); });

    // The attributes box ends at 32 + 2 + 360 + 100 = 494, so the quick-fit caption starts 2
    // pixels below it and the buttons 20 pixels further down.
    const int fitsTop = MapSide + 136;
    PageLabel(this, QStringLiteral("Quick Fit (follows basic fitting guidelines)"), 4, fitsTop, 400);
    // The loop below indexes this table by QuickFitButtons, so its order fixes which button is
    // which and it must hold at least 7 entries.
    const struct
    {
        const char* caption;
        const char* name;
    } fits[] = {{"Velora", "cmdQF_Vel"},   {"Velora Ultra", "cmdQF_VelU"}, {"Velora Varifocal", "cmdQF_VelV"},
                {"Nimbra", "cmdQF_N"},     {"VeloraOK", "cmdQF_VelOK"},    {"VeloraKera", "cmdQF_VelK"},
                {"Custom Spherical", "cmdQF_Rx"}};
    // One row, each button as wide as its caption needs in the page's own font.
    const QFontMetrics metrics(font());
    int left = 4;
    for (std::size_t i = 0; i < QuickFitButtons.size(); ++i) {
        const QString caption = QString::fromLatin1(fits[i].caption);
        // Caption width plus 16 pixels of padding, with 4 pixels between buttons: a 40-pixel
        // caption gives a 56-pixel button and the next starts 60 pixels further right.
        const int w = metrics.horizontalAdvance(caption) + 16;
        QuickFitButtons[i] = PageButton(this, caption, fits[i].name, left, fitsTop + 20, w);
        left += w + 4;
    }
    // No analysis has run yet; AnalyseAndShow enables them once one succeeds.
    SetFitsEnabled(false);

    // activated is emitted only for a choice made by the user, not for setCurrentIndex, so
    // FillMapList's choice draws nothing by itself.
    connect(cmbTopography, &QComboBox::activated, this, [this](int) { cmbTopography_Click(); });
    connect(cmdMapScale, &QPushButton::clicked, this, [this] { cmdMapScale_Click(); });
    connect(picTopogOverlay, &PictureBox::MouseDown, this, &ExamPage::picTopogOverlay_MouseDown);
    connect(picTopogOverlay, &PictureBox::MouseMove, this, &ExamPage::picTopogOverlay_MouseMove);
    connect(picTopogOverlay, &PictureBox::MouseUp, this, &ExamPage::picTopogOverlay_MouseUp);
}

void ExamPage::FillMapList()
{
    cmbTopography->clear();
    cmbTopography->addItems({QStringLiteral("Tangential curvature"), QStringLiteral("Axial curvature"),
                             QStringLiteral("Axial power"), QStringLiteral("Corneal height")});
    // Index 1 is "Axial curvature"; the entries' order must match MapType, since
    // cmbTopography_Click casts the index.
    cmbTopography->setCurrentIndex(1);
}

void ExamPage::cmbTopography_Click()
{
    const int index = cmbTopography->currentIndex();
    // An empty list gives -1, and then nothing is drawn.
    if (index < 0)
        return;
    CurrentMapType = static_cast<MapType>(index);
    // All four pictures are drawn for the new kind, with MapHandle so the handle and its profile
    // keep their place.
    ShowMapOfType(CurrentMapType, picTopogOverlay->Pic(), picTopography->Pic(), picTopographyAttributes->Pic(),
                  picTopographyScale->Pic(), MapHandle);
    RefreshPictures();
}

void ExamPage::ShowExamSimK()
{
    // The instrument of the exam analysed last: after a failed analysis CurrentExam is
    // still the earlier exam, while every analysis names its own in FinalSimK.
    const std::string topographer = FinalSimK.Topographer.Trimmed();
    // A failed analysis shows NoSimKTexts whatever the instrument, while the instrument label is
    // still written; "Manual" changes only how SimKTexts formats the values.
    const SimKLabelTexts t =
        CorneaModel.AnalysisOK ? SimKTexts(FinalSimK, topographer == "Manual") : NoSimKTexts();
    Label1_17->setText(QString::fromStdString(topographer));
    lblRFlatMed->setText(QString::fromStdString(t.FlatR));
    lblRSteepMed->setText(QString::fromStdString(t.SteepR));
    lblFlatPMed->setText(QString::fromStdString(t.FlatP));
    lblSteepPMed->setText(QString::fromStdString(t.SteepP));
    lblFlatEMed->setText(QString::fromStdString(t.FlatE));
    lblSteepEMed->setText(QString::fromStdString(t.SteepE));
    lblMapTilt->setText(QString::fromStdString(t.Tilt));
}

void ExamPage::ClearPictures()
{
    picTopography->Cls();
    picTopogOverlay->Cls();
}

void ExamPage::AnalyseAndShow(ExamRecord& exam)
{
    AnalyseExam(exam);
    // After a failed analysis all four pictures are cleared, the scale and attributes included,
    // which ClearPictures leaves alone; the map is still asked for below.
    if (!CorneaModel.AnalysisOK) {
        for (PictureBox* p : {picTopography, picTopogOverlay, picTopographyAttributes, picTopographyScale})
            p->Cls();
    }
    cmbTopography_Click();
    ShowExamSimK();
    // Last, so the fits follow the analysis just made.
    SetFitsEnabled(CorneaModel.AnalysisOK);
}

void ExamPage::SetFitsEnabled(bool on)
{
    for (QPushButton* b : QuickFitButtons)
        b->setEnabled(on);
    cmdFitNewLens->setEnabled(on);
}

void ExamPage::RefreshPictures()
{
    for (PictureBox* p : {picTopography, picTopogOverlay, picTopographyAttributes, picTopographyScale})
        p->Refresh();
}

void ExamPage::cmdMapScale_Click()
{
    // exec blocks until the dialog closes; the map is then drawn again with the list's current
    // kind so a changed scale shows.
    frmMapScale dialog(window());
    dialog.exec();
    cmbTopography_Click();
}

void ExamPage::picTopogOverlay_MouseDown(float x, float y)
{
    // The picture scale is set on every press, even when there is no analysis to drag on.
    SetPictureScale(picTopogOverlay->Pic());
    if (!CorneaModel.AnalysisOK)
        return;
    // The move cursor shows only when HandleMouseDown reports that the press took the handle.
    if (HandleMouseDown(x, y, MapHandle))
        picTopogOverlay->setCursor(Qt::SizeAllCursor);
}

void ExamPage::picTopogOverlay_MouseMove(float x, float y)
{
    // Moves without a drag in progress are ignored.
    if (!MapHandle.dragging)
        return;
    // The profile mode comes from the list's current index, which cmbTopography_Click also stored
    // in CurrentMapType.
    HandleMouseMove(x, y, ProfileModeOfMap(static_cast<MapType>(cmbTopography->currentIndex())),
                    picTopogOverlay->Pic(), picTopography->Pic(), picTopographyAttributes->Pic(), MapHandle);
    picTopogOverlay->Refresh();
    picTopographyAttributes->Refresh();
}

void ExamPage::picTopogOverlay_MouseUp(float, float)
{
    // The cursor is restored only when HandleMouseUp reports that a drag ended.
    if (HandleMouseUp(MapHandle))
        picTopogOverlay->unsetCursor();
}
