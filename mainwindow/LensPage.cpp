/*
 * Builds the lens page's widgets at fixed pixel positions and shows CurrentLens: its fluorescein
 * pattern, summary texts and FinalSimK's sim K. ShowLens runs the fluorescein drawing, the summary
 * and the sim K in turn. ShowFluorescein draws into three pictures, with picFlu raised over
 * picFluUnder so that it gets the mouse and draws the handle over the pattern. FluoresceinHandle
 * carries a drag from picFlu_MouseDown through picFlu_MouseMove to picFlu_MouseUp.
 */
#include "mainwindow/LensPage.h"
#include "mainwindow/PageWidgets.h"

#include "common/WorkingState.h"
#include "mainwindow/LensSummary.h"
#include "topography/views/PictureBox.h"
#include "mainwindow/SimKLabels.h"
#include "mainwindow/WindowLauncher.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/Fluorescein.h"
#include "topography/views/MapViews.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Side of the square fluorescein pictures in pixels: the right column starts at x = 400 + 14 = 414
// and the tear-layer picture at y = 408.
constexpr int FluSide = 400;

} // namespace

LensPage::LensPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picLens"));
    setAutoFillBackground(true);

    picFluUnder = new PictureBox(this);
    picFluUnder->setObjectName(QStringLiteral("picFluUnder"));
    picFluUnder->setGeometry(4, 4, FluSide, FluSide);
    // Same geometry as picFluUnder and raised above it, so mouse presses reach this picture.
    picFlu = new PictureBox(this);
    picFlu->setObjectName(QStringLiteral("picFlu"));
    picFlu->setGeometry(4, 4, FluSide, FluSide);
    picFlu->raise();
    picTearLayer = new PictureBox(this, Qt::white);
    picTearLayer->setObjectName(QStringLiteral("picTearLayer"));
    picTearLayer->setGeometry(4, FluSide + 8, FluSide, 120);

    const int x = FluSide + 14;
    int y = 4;
    // Caption 90 pixels wide with its value beside it at x + 90; each pair takes one 20-pixel row,
    // and the values start empty.
    auto pair = [&](const char* caption, const char* name) {
        PageLabel(this, QString::fromLatin1(caption), x, y, 90);
        QLabel* l = PageLabel(this, QString(), x + 90, y, 120, name);
        y += 20;
        return l;
    };
    // A design name or a toric power with its add is wider than the value column: those two
    // values stand on a line of their own under their captions.
    auto wide = [&](const char* caption, const char* name) {
        PageLabel(this, QString::fromLatin1(caption), x, y, 90);
        // The value goes 18 pixels below its caption, indented 8, and the pair takes 40 pixels,
        // two rows.
        QLabel* l = PageLabel(this, QString(), x + 8, y + 18, 200, name);
        y += 40;
        return l;
    };
    lblLensDesign = wide("Lens Design:", "lblLensDesign");
    lblLensBOZR = pair("Base curve:", "lblLensBOZR");
    lblLensTD = pair("Diameter:", "lblLensTD");
    lblLensBVP = wide("Power:", "lblLensBVP");
    lblLensMaterial = pair("Material:", "lblLensMaterial");
    y += 10;
    auto heading = [&](const char* text) {
        PageLabel(this, QString::fromLatin1(text), x, y, 200);
        y += 20;
    };
    // Starts empty; ShowLensSimK fills it.
    auto value = [&](const char* name) {
        QLabel* l = PageLabel(this, QString(), x + 8, y, 190, name);
        y += 20;
        return l;
    };
    heading("Sim K");
    lblSimKFlat = value("lblSimKFlat");
    lblSimKSteep = value("lblSimKSteep");
    heading("p-Values");
    lblSimKFlatP = value("lblSimKFlatP");
    lblSimKSteepP = value("lblSimKSteepP");
    heading("Eccentricity");
    lblSimKFlatE = value("lblSimKFlatE");
    lblSimKSteepE = value("lblSimKSteepE");
    heading("Calculated Tilt");
    lblgTilt = value("lblgTilt");
    y += 10;
    // Neither this button nor "Copy This Lens" is connected in this constructor.
    cmdEditLens = PageButton(this, QStringLiteral("Edit Lens ..."), "cmdEditLens", x, y, 120);
    y += 30;
    cmdCopylens = PageButton(this, QStringLiteral("Copy This Lens"), "cmdCopylens", x, y, 120);
    // Just right of "Copy This Lens": 120 pixels of button plus a 6-pixel gap.
    Command1 = PageButton(this, QStringLiteral("?"), "Command1", x + 126, y, 24);
    Command1->setToolTip(QStringLiteral("What is this for?"));

    // The help opens over the fluorescein picture's top right corner: the summary column has no
    // room left under its buttons.
    constexpr int HelpWidth = 300;
    // Created after the pictures, so as a later sibling it stacks above them when shown.
    picExplainCopy = new QWidget(this);
    picExplainCopy->setObjectName(QStringLiteral("picExplainCopy"));
    picExplainCopy->setAutoFillBackground(true);
    auto* heading2 = new QLabel(QStringLiteral("WHY MAKE A COPY?"), picExplainCopy);
    heading2->setGeometry(4, 4, HelpWidth - 8, 18);
    auto* text = new QLabel(QStringLiteral("To change the parameters for a second or subsequent lens, first make a copy "
                                           "then click on the copy in the tree control and make the changes. This "
                                           "will retain the original lens for reference."),
                            picExplainCopy);
    text->setWordWrap(true);
    // The box is as tall as the wrapped text needs in the page's font.
    const int textHeight = text->heightForWidth(HelpWidth - 8);
    text->setGeometry(4, 24, HelpWidth - 8, textHeight);
    // Centred: (300 - 60) / 2 = 120; 4 pixels under the text, which starts at 24.
    Command2 = PageButton(picExplainCopy, QStringLiteral("OK"), "Command2", (HelpWidth - 60) / 2, 28 + textHeight, 60);
    // At x = 400 - 300 - 10 = 90; the height is 28 above the text's end plus 28 for the button,
    // e.g. a 60-pixel text gives a 116-pixel box.
    picExplainCopy->setGeometry(FluSide - HelpWidth - 10, 10, HelpWidth, 28 + textHeight + 28);
    picExplainCopy->setVisible(false);

    cmdSaveLens = PageButton(this, QStringLiteral("Save Changes"), "cmdSaveLens", x, 500, 100);
    cmdPrintLens = PageButton(this, QStringLiteral("&Print This Lens"), "cmdPrintLens", x, 530, 100);
    txtLensComments = new QTextEdit(this);
    txtLensComments->setObjectName(QStringLiteral("txtLensComments"));
    chkContinuous = new QCheckBox(QStringLiteral("Continuous Fluorescein"), this);
    chkContinuous->setObjectName(QStringLiteral("chkContinuous"));
    // Checked and hidden, so ShowFluoresceinView asks for the continuous pattern unless other code
    // unchecks it.
    chkContinuous->setChecked(true);
    for (QWidget* hidden : {static_cast<QWidget*>(cmdSaveLens), static_cast<QWidget*>(cmdPrintLens),
                            static_cast<QWidget*>(txtLensComments), static_cast<QWidget*>(chkContinuous)})
        hidden->setVisible(false);

    // Connected although hidden: showing the button is enough to make it print.
    connect(cmdPrintLens, &QPushButton::clicked, this, [] { Windows().PrintOrder(); });
    connect(Command1, &QPushButton::clicked, this, [this] { picExplainCopy->setVisible(true); });
    connect(Command2, &QPushButton::clicked, this, [this] { picExplainCopy->setVisible(false); });
    connect(picFlu, &PictureBox::MouseDown, this, &LensPage::picFlu_MouseDown);
    connect(picFlu, &PictureBox::MouseMove, this, &LensPage::picFlu_MouseMove);
    connect(picFlu, &PictureBox::MouseUp, this, &LensPage::picFlu_MouseUp);
}

void LensPage::ShowLens()
{
    // The fluorescein view first, then the texts; the edit button is enabled only once a lens has
    // been shown.
    ShowFluoresceinView();
    ShowLensSummary();
    ShowLensSimK();
    cmdEditLens->setEnabled(true);
}

void LensPage::ShowFluoresceinView()
{
    // Draws into all three pictures with the handle, then repaints each; the last argument is
    // passed as false on every call made here.
    ShowFluorescein(chkContinuous->isChecked(), picFlu->Pic(), picFluUnder->Pic(), picTearLayer->Pic(),
                    FluoresceinHandle, false);
    for (PictureBox* p : {picFlu, picFluUnder, picTearLayer})
        p->Refresh();
}

void LensPage::ShowLensSummary()
{
    const LensSummaryTexts t = LensSummary(CurrentLens);
    lblLensMaterial->setText(QString::fromStdString(t.Material));
    lblLensDesign->setText(QString::fromStdString(t.Design));
    lblLensBOZR->setText(QString::fromStdString(t.BOZR));
    lblLensTD->setText(QString::fromStdString(t.TD));
    lblLensBVP->setText(QString::fromStdString(t.BVP));
}

void LensPage::ShowLensSimK()
{
    // Passes false for the "Manual" case and does not check CorneaModel.AnalysisOK, unlike
    // ExamPage::ShowExamSimK.
    const SimKLabelTexts t = SimKTexts(FinalSimK, false);
    lblSimKFlat->setText(QString::fromStdString(t.FlatR));
    lblSimKSteep->setText(QString::fromStdString(t.SteepR));
    lblSimKFlatP->setText(QString::fromStdString(t.FlatP));
    lblSimKSteepP->setText(QString::fromStdString(t.SteepP));
    lblSimKFlatE->setText(QString::fromStdString(t.FlatE));
    lblSimKSteepE->setText(QString::fromStdString(t.SteepE));
    lblgTilt->setText(QString::fromStdString(t.Tilt));
}

void LensPage::ClearPictures()
{
    picFlu->Cls();
    picFluUnder->Cls();
    picTearLayer->Cls();
    // The fluorescein picture's Tag is emptied along with its image.
    picFlu->Pic().Tag.clear();
}

void LensPage::picFlu_MouseDown(float x, float y)
{
    // No analysis check here, unlike the exam map: FluoresceinMouseDown decides whether the press
    // took the handle, and the cursor changes only then.
    if (FluoresceinMouseDown(x, y, picFlu->Pic(), FluoresceinHandle))
        picFlu->setCursor(Qt::SizeAllCursor);
}

void LensPage::picFlu_MouseMove(float x, float y)
{
    // Every move is passed on, with no drag check here; the pattern and the tear-layer read-out
    // are repainted.
    FluoresceinMouseMove(x, y, picFlu->Pic(), picFluUnder->Pic(), picTearLayer->Pic(), FluoresceinHandle);
    picFlu->Refresh();
    picTearLayer->Refresh();
}

void LensPage::picFlu_MouseUp(float, float)
{
    // The same handle release as the exam page's map, applied to FluoresceinHandle.
    if (HandleMouseUp(FluoresceinHandle))
        picFlu->unsetCursor();
}
