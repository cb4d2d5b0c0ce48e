/*
 * These tests drive the soft toric fitting window through its named child widgets, setting spin
 * boxes, clicking buttons and checkboxes, and reading back label text and spin values. They cover
 * the ocular prescription and lens power from a spectacle prescription, the induced error and next
 * lens axis from turning the lens with a mouse drag, and clearing. Each test builds a FakeUi
 * before the window. Labels are compared as formatted strings, so expected values keep the number
 * formats' padding spaces.
 */
#include "FakeUi.h"
#include "WindowTestSupport.h"
#include "fitting/frmSoftToricS5_A.h"

#include <QCheckBox>
#include <QPushButton>

TEST(SoftToricWindow, EqualsGivesOcularRxAndLensPower)
{
    FakeUi ui;
    frmSoftToricS5_A w;
    Spin(&w, "spxRtSph")->SetValue(-4);
    Spin(&w, "spxRtCyl")->SetValue(-2);
    Spin(&w, "spxRtAxis")->SetValue(180);
    // Clicking the 12 mm vertex button is enough to fill the ocular labels; the calculate button
    // is not pressed before they are checked.
    Child<QPushButton>(&w, "cmdBVD12")->click();
    // -4 / (1 + 0.048) = -3.8168; -6 / 1.072 + 3.8168 = -1.7802
    EXPECT_EQ(LabelText(&w, "lblRtOcularSph"), " -3.82 ");
    EXPECT_EQ(LabelText(&w, "lblRtOcularCyl"), " -1.78 ");
    EXPECT_EQ(LabelText(&w, "lblRtOcularAxis"), "180.0 ");
    // With quarter-dioptre rounding on, -3.8168 becomes -3.75 and -1.7802 becomes -1.75, and these
    // rounded values are also copied into the lens spin boxes.
    Child<QCheckBox>(&w, "chkRx025")->setChecked(true);
    Child<QPushButton>(&w, "cmdCalcOcularRx")->click();
    EXPECT_EQ(LabelText(&w, "lblRtOcularSph"), " -3.75 ");
    EXPECT_EQ(LabelText(&w, "lblRtOcularCyl"), " -1.75 ");
    EXPECT_NEAR(Spin(&w, "spxLensSphRt")->Value(), -3.75, 1e-9);
    EXPECT_NEAR(Spin(&w, "spxLensCylRt")->Value(), -1.75, 1e-9);
    EXPECT_DOUBLE_EQ(Spin(&w, "spxLensAxisRt")->Value(), 180);
}

TEST(SoftToricWindow, TurningTheLensShowsTheInducedErrorAndNextAxis)
{
    FakeUi ui;
    frmSoftToricS5_A w;
    Spin(&w, "spxRtSph")->SetValue(-2);
    Spin(&w, "spxRtCyl")->SetValue(-2);
    Spin(&w, "spxRtAxis")->SetValue(170);
    // At zero vertex distance the ocular prescription stays -2.00 / -2.00 x 170, the same lens the
    // rules test turns by 10 degrees to get +0.35 / -0.69 x 130.
    Child<QPushButton>(&w, "cmdZeroBVDRt")->click();
    // a drag from the centre's right to the right below the centre turns the lens CCW
    const double cx = w.CentreX();
    const double r2 = w.LensRadius();
    // The first move fixes where the drag starts. The second moves r2 sin 10 to the side, and
    // DragTurn takes asin(travel / r2), which gives a turn of exactly 10 degrees.
    w.PictureMouseMove(cx, cx + 5, true);
    const double travel = r2 * std::sin(10 * 3.1415926 / 180);
    w.PictureMouseMove(cx + travel, cx + 5, true);
    EXPECT_NEAR(Spin(&w, "spxAngleRt")->Value(), 10, 1e-6);
    EXPECT_EQ(LabelText(&w, "lblMislocSphRt"), " +0.35 ");
    EXPECT_EQ(LabelText(&w, "lblMislocCylRt"), " -0.69 ");
    EXPECT_EQ(LabelText(&w, "lblMislocAxisRt"), "130");
    // 170 turned 10 gives 170 - 10 = 160, the same subtraction NextLensAxis does in the rules
    // tests.
    EXPECT_DOUBLE_EQ(Spin(&w, "spxNextLensAxisRt")->Value(), 160);
    w.PictureMouseUp();
    // the lens disc keeps its colour at the centre; the picture is kept in millimetres
    const double k = frmSoftToricS5_A::PixelsPerMM();
    // The alpha byte is masked off on both sides so that only the colour is compared. The point
    // sits 20 pixels below the lens centre, scaled from millimetres.
    EXPECT_EQ(w.Picture().pixel(int(cx * k), int(cx * k) + 20) & 0xFFFFFF, qRgb(0, 192, 192) & 0xFFFFFF);
    SaveShot(&w, "frmSoftToricS5_A.png");
}

TEST(SoftToricWindow, ClearShowsTheAxesItKeepsAndAFailedVertexShowsNothing)
{
    FakeUi ui;
    frmSoftToricS5_A w;
    // Even with empty inputs, calculating writes text to the ocular label, so the later check that
    // Clear empties it means something.
    Child<QPushButton>(&w, "cmdCalcOcularRx")->click();
    EXPECT_FALSE(LabelText(&w, "lblRtOcularSph").empty());
    Child<QPushButton>(&w, "cmdClear")->click();
    EXPECT_EQ(Spin(&w, "spxRtAxis")->Text().toStdString(), "180");
    EXPECT_EQ(Spin(&w, "spxRtSph")->Text().toStdString(), "");
    EXPECT_EQ(LabelText(&w, "lblRtOcularSph"), "");
    // +50.00 at 20 mm cannot be vertexed: nothing is shown and the lens stays
    Spin(&w, "spxRtSph")->SetValue(50);
    Spin(&w, "spxRtCyl")->SetValue(0);
    Spin(&w, "spxRtBVD")->SetValue(20);
    Spin(&w, "spxLensSphRt")->SetValue(-1.5);
    Child<QPushButton>(&w, "cmdCalcOcularRx")->click();
    EXPECT_EQ(LabelText(&w, "lblRtOcularSph"), "");
    EXPECT_DOUBLE_EQ(Spin(&w, "spxLensSphRt")->Value(), -1.5);
}
