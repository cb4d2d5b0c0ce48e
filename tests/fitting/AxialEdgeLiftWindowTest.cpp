/*
 * Window tests for frmAEL1 that drive it through its named child widgets, with FakeUi recording
 * each message box instead of showing it. Widget names end in a 0-based row index, so spxRC_1
 * shows the value the solver holds as r(2). The tests cover the standard-zone calculation with its
 * chart, the sag table with its range-check messages, and a refused lift that leaves the entries
 * in place.
 */
#include "FakeUi.h"
#include "WindowTestSupport.h"
#include "fitting/frmAEL1.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

// Finds the child named box_i, for example spxRC_1 for box "spxRC" and i 1.
Spinex1* Row(QWidget* w, const char* box, int i)
{
    return Child<Spinex1>(w, QStringLiteral("%1_%2").arg(QString::fromLatin1(box)).arg(i).toLatin1().constData());
}

// The chart's picture holds purple bars and the navy grid.
bool HasColour(const QImage& img, QRgb colour)
{
    // Only the low 24 bits are compared, so the alpha channel of the chart image does not matter.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

TEST(AxialEdgeLiftWindow, StandardTwoZonesFillsTheTableAndDrawsTheChart)
{
    FakeUi ui;
    frmAEL1 w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Axial Edge Lift Calculator ");
    Spin(&w, "spxNumRadii")->SetValue(2);
    Row(&w, "spxRC", 0)->SetValue(7.80);
    Row(&w, "spxDC", 1)->SetValue(9.60);
    Row(&w, "spxZC", 1)->SetValue(0.100);
    Child<QPushButton>(&w, "cmdCalc")->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Row(&w, "spxDC", 0)->Text().toStdString(), "8.20");
    EXPECT_EQ(Row(&w, "spxZC", 0)->Text().toStdString(), "0.000");
    // The solved radius 9.1998 is shown rounded to two decimals.
    EXPECT_EQ(Row(&w, "spxRC", 1)->Text().toStdString(), "9.20");
    EXPECT_FALSE(Row(&w, "spxRC", 2)->isVisibleTo(&w)); // the typed count laid the rows out
    // Purple is the bar colour, and the light grey checked next is the chart's other drawing
    // colour.
    EXPECT_TRUE(HasColour(w.ChartPicture(), qRgb(192, 0, 192)));
    EXPECT_TRUE(HasColour(w.ChartPicture(), qRgb(224, 224, 224)));
    SaveShot(&w, "frmAEL1.png");
}

TEST(AxialEdgeLiftWindow, SagTableShowsSagsAndLifts)
{
    FakeUi ui;
    frmAEL1 w;
    const double r[] = {7.80, 8.30, 9.50};
    const double d[] = {7.80, 8.80, 9.60};
    for (int i = 0; i < 3; ++i) {
        Row(&w, "spxR", i)->SetValue(r[i]);
        Row(&w, "spxD", i)->SetValue(d[i]);
    }
    Child<QPushButton>(&w, "cmdCalcAEL")->click();
    // The surface is the same as in SagTableOfThreeZones, so the labels show the same formatted
    // lifts and sags.
    EXPECT_EQ(LabelText(&w, "lblCalcAEL_2"), "0.096 ");
    EXPECT_EQ(LabelText(&w, "lblSurfaceSag_2"), "1.55536 ");
    EXPECT_EQ(LabelText(&w, "lblCalcAEL_0"), "0.000 ");
    // a second radius too close to the first: the range message, then the follow-up
    Row(&w, "spxR", 1)->SetValue(7.84);
    Child<QPushButton>(&w, "cmdCalcAEL")->click();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Radius out of range");
    EXPECT_EQ(ui.messages[0].title, "Range Check");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.messages[1].text, "Unable to calculate surface sag / Axial Lift values: Check radii and diameters");
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::None);
    // A refused check leaves the earlier labels unchanged rather than clearing them.
    EXPECT_EQ(LabelText(&w, "lblCalcAEL_2"), "0.096 "); // results kept
}

TEST(AxialEdgeLiftWindow, ImpossibleLiftShowsTheErrorAndKeepsTheEntries)
{
    FakeUi ui;
    frmAEL1 w;
    Child<QRadioButton>(&w, "optStyle_1")->click();
    Spin(&w, "spxNumRadii")->SetValue(2);
    Row(&w, "spxRC", 0)->SetValue(7.80);
    Row(&w, "spxDC", 0)->SetText("8.20");
    Row(&w, "spxDC", 1)->SetText("9.60");
    // The same impossible 0.60 lift as in the unit test, here typed in as text.
    Row(&w, "spxZC", 1)->SetText("0.60");
    Child<QPushButton>(&w, "cmdCalc")->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "ERROR: Please check the values and try again");
    EXPECT_EQ(ui.messages[0].title, "Error in AEL calculator");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(Row(&w, "spxDC", 1)->Text().toStdString(), "9.60");
    // The refused calculation keeps the typed entries, with the lift shown again to three
    // decimals.
    EXPECT_EQ(Row(&w, "spxZC", 1)->Text().toStdString(), "0.600");
}
