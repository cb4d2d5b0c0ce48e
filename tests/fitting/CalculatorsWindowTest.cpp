/*
 * Checks the contact lens calculators window through its child widgets, found by object name. Each
 * entry is typed and then left with a focus-out event, which makes the window reformat or refuse
 * it, and each calculation runs from a button click. FakeUi records message boxes and beeps so a
 * test can assert on them. One suite runs once per listed locale to show typed numbers are read
 * with that locale's decimal separator. The other tests cover the opening tab, the vertex power
 * conversions, range messages, entry limits and the dioptre and radius conversion following the
 * refractive index.
 */
#include "FakeUi.h"
#include "WholeTexts.h"
#include "WindowTestSupport.h"
#include "fitting/frmCalculators.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Leaving a box rewrites it.
void Leave(QLineEdit* box)
{
    // sendEvent delivers the focus-out synchronously, so the box's reformatted text can be read on
    // the very next line without the box ever holding real focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// Every entry in these tests goes through this pair, so the box shows what the window makes of the
// text, not the raw text.
void Type(QLineEdit* box, const QString& text)
{
    box->setText(text);
    Leave(box);
}

} // namespace

// An empty subclass gives the locale-parameterised suite its own name.
class CalculatorsLocale : public LocaleTest
{
};

TEST_P(CalculatorsLocale, TypedNumbersReadWithTheLocaleSeparator)
{
    FakeUi ui;
    frmCalculators w;
    w.show();
    // Tab 0 holds the spectacle and ocular Rx entries.
    Child<QTabWidget>(&w, "SSTab1")->setCurrentIndex(0);
    Type(Child<QLineEdit>(&w, "fptSpecSph"), Typed("-6.50"));
    Type(Child<QLineEdit>(&w, "fptSpecCyl"), Typed("2.25"));
    Type(Child<QLineEdit>(&w, "txtSpecAxis"), Typed("35"));
    Type(Child<QLineEdit>(&w, "txtSpecBVD"), Typed("13"));
    // Whatever separator was typed, leaving the box shows the value with a sign, two decimals and
    // a point.
    EXPECT_EQ(Child<QLineEdit>(&w, "fptSpecCyl")->text().toStdString(), " +2.25");
    Child<QPushButton>(&w, "cmdCalcOcRx")->click();
    // -6.50 / +2.25 x 35 at 13 mm: S' = -5.9931, T = V(-4.25) = -4.0275, C' = +1.9656 transposed
    EXPECT_EQ(Child<QLineEdit>(&w, "fptOcSph")->text().toStdString(), " -4.03");
    EXPECT_EQ(Child<QLineEdit>(&w, "fptOcCyl")->text().toStdString(), " -1.97");
    // The axis is transposed by 90 degrees, 35 + 90 = 125, and shown with one decimal.
    EXPECT_EQ(Child<QLineEdit>(&w, "fptOcAxis")->text().toStdString(), "125.0");

    // Tab 1 is the effective power calculator.
    Child<QTabWidget>(&w, "SSTab1")->setCurrentIndex(1);
    Type(Child<QLineEdit>(&w, "txtVD_pwr"), Typed("10.5"));
    Type(Child<QLineEdit>(&w, "txtVD_vd"), Typed("12"));
    Child<QPushButton>(&w, "cmdVD_calc")->click();
    EXPECT_EQ(LabelText(&w, "lblVD_effpwr"), " +12.01"); // 1000 / (95.24 - 12)
    // No message box means every locale-typed number was accepted.
    EXPECT_TRUE(ui.messages.empty());
}

// Each test of the suite runs once under each of these locales.
INSTANTIATE_TEST_SUITE_P(Locales, CalculatorsLocale, ::testing::Values("en_US", "de_DE"));

TEST(CalculatorsWindow, OpensOnFrontVertexPowerAndComputesBothWays)
{
    FakeUi ui;
    frmCalculators w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Contact Lens Calculators");
    // The window opens on tab index 3, the front vertex power calculator, before any tab is
    // chosen.
    EXPECT_EQ(Child<QTabWidget>(&w, "SSTab1")->currentIndex(), 3);
    Child<QPushButton>(&w, "cmdCalcFVP")->click();
    EXPECT_EQ(LabelText(&w, "lblFVP"), " +13.45");
    // With a refractive index of 1.0 the front vertex calculation gives no number, and the label
    // shows Error.
    Spin(&w, "spxRI")->SetValue(1.0);
    Child<QPushButton>(&w, "cmdCalcFVP")->click();
    EXPECT_EQ(LabelText(&w, "lblFVP"), "Error");
    // The reverse calculation takes its front vertex power from this spinner and fills lblBVP.
    Spin(&w, "spxBVP_FVP")->SetValue(13.45);
    Child<QPushButton>(&w, "cmdCalcBVP")->click();
    EXPECT_EQ(LabelText(&w, "lblBVP"), " +14.00");
    const QImage shot = SaveShot(&w, "frmCalculators.png");
    EXPECT_FALSE(shot.isNull());
}

TEST(CalculatorsWindow, EveryTabShowsItsTextsWhole)
{
    FakeUi ui;
    frmCalculators w;
    w.show();
    auto* tabs = Child<QTabWidget>(&w, "SSTab1");
    // processEvents lets the newly shown tab lay out before its texts are measured. The tab's
    // title is streamed so a failure names the tab that clips.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        SaveShot(&w, ("frmCalculators-tab" + std::to_string(i) + ".png").c_str());
        EXPECT_EQ(ClippedTexts(&w), std::vector<std::string>{}) << tabs->tabText(i).toStdString();
    }
}

TEST(CalculatorsWindow, RangeMessagesAndEmptyResults)
{
    FakeUi ui;
    frmCalculators w;
    w.show();
    Child<QTabWidget>(&w, "SSTab1")->setCurrentIndex(1);
    // Only setText is used, with no focus-out, so both values reach the calculate button, and the
    // two range messages come from the calculation.
    Child<QLineEdit>(&w, "txtVD_pwr")->setText("61");
    Child<QLineEdit>(&w, "txtVD_vd")->setText("26");
    Child<QPushButton>(&w, "cmdVD_calc")->click();
    // Each out-of-range input gives its own critical message, the spectacle Rx first and the
    // vertex distance second, and each one beeps once.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Spectacle Rx out of range: use -60.00D to +60.00D");
    EXPECT_EQ(ui.messages[1].text, "Vertex distance is out of range: use 0mm to 25mm");
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.title, "Effective Power");
        EXPECT_EQ(m.icon, MsgIcon::Critical);
    }
    EXPECT_EQ(ui.beeps, 2);
    EXPECT_EQ(LabelText(&w, "lblVD_effpwr"), "");
    // +50.00 at 20 mm has no effective power: nothing is shown
    Child<QLineEdit>(&w, "txtVD_pwr")->setText("50");
    Child<QLineEdit>(&w, "txtVD_vd")->setText("20");
    Child<QPushButton>(&w, "cmdVD_calc")->click();
    EXPECT_EQ(LabelText(&w, "lblVD_effpwr"), "");
    // No message is added for the missing result: 1000 / 50 = 20 mm, and less the 20 mm vertex
    // distance that leaves 0, so there is no power to show.
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST(CalculatorsWindow, OcularRxEntriesKeepToTheirLimits)
{
    FakeUi ui;
    frmCalculators w;
    w.show();
    Child<QTabWidget>(&w, "SSTab1")->setCurrentIndex(0);
    auto* sph = Child<QLineEdit>(&w, "fptSpecSph");
    auto* cyl = Child<QLineEdit>(&w, "fptSpecCyl");
    auto* axis = Child<QLineEdit>(&w, "txtSpecAxis");
    auto* bvd = Child<QLineEdit>(&w, "txtSpecBVD");
    // Valid starting values. The vertex distance box keeps its initial value, which is shown again
    // below as 12.00.
    Type(sph, "-4");
    Type(cyl, "-1.5");
    Type(axis, "180");
    ASSERT_TRUE(ui.messages.empty());
    // Each row pairs a refused entry with the text its box shows afterwards, which is the last
    // accepted value reformatted.
    const struct
    {
        QLineEdit* box;
        const char* typed;
        std::string shownAgain;
    } refused[] = {{sph, "1e9", " -4.00"}, {sph, "-61", " -4.00"}, {cyl, "-25", " -1.50"}, {axis, "0", "180.0"},
                   {axis, "200", "180.0"}, {bvd, "-12", "12.00"},  {bvd, "1000", "12.00"}};
    for (const auto& r : refused) {
        // SCOPED_TRACE tags any failure with the text that was typed.
        SCOPED_TRACE(r.typed);
        // Clearing first lets each row expect exactly one message.
        ui.messages.clear();
        Type(r.box, r.typed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Value is out of range.");
        EXPECT_EQ(ui.messages[0].title, "Numeric Entry");
        EXPECT_EQ(r.box->text().toStdString(), r.shownAgain);
    }
    ui.messages.clear();
    Child<QPushButton>(&w, "cmdCalcOcRx")->click();
    EXPECT_TRUE(ui.messages.empty());
    // At 12 mm the -4.00 sphere becomes -4 / (1 + 0.048) = -3.8168. The -5.50 meridian becomes
    // -5.1595, so the cylinder is -1.3427 and keeps its axis of 180.
    EXPECT_EQ(Child<QLineEdit>(&w, "fptOcSph")->text().toStdString(), " -3.82");
    EXPECT_EQ(Child<QLineEdit>(&w, "fptOcCyl")->text().toStdString(), " -1.34");
    EXPECT_EQ(Child<QLineEdit>(&w, "fptOcAxis")->text().toStdString(), "180.0");

    // A cylinder without its axis converts to nothing.
    axis->clear();
    Child<QPushButton>(&w, "cmdCalcOcRx")->click();
    // The calculation reports the empty axis with the entry's own out-of-range text and clears the
    // ocular sphere.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Value is out of range.");
    EXPECT_TRUE(Child<QLineEdit>(&w, "fptOcSph")->text().isEmpty());
}

TEST(CalculatorsWindow, DioptresAndRadiusFollowTheIndex)
{
    FakeUi ui;
    frmCalculators w;
    w.show();
    // Tab 2 converts between keratometer dioptres and radius in millimetres.
    Child<QTabWidget>(&w, "SSTab1")->setCurrentIndex(2);
    auto* dioptres = Child<QLineEdit>(&w, "txtDtoMM_D");
    auto* radius = Child<QLineEdit>(&w, "txtDtoMM_MM");
    EXPECT_EQ(LabelText(&w, "lblDtoMM_RI"), "1.3375 ");
    EXPECT_EQ(radius->text().toStdString(), "7.85 ");
    // Changing the index keeps 43.00 dioptres and recomputes the radius: 332 / 43.00 = 7.72 mm,
    // while at 1.3375 it was 337.5 / 43.00 = 7.85 mm.
    Child<QRadioButton>(&w, "optRI_5")->click();
    EXPECT_EQ(LabelText(&w, "lblDtoMM_RI"), "1.3320 ");
    EXPECT_EQ(dioptres->text().toStdString(), "43.00 ");
    EXPECT_EQ(radius->text().toStdString(), "7.72 ");
    Child<QRadioButton>(&w, "optRI_0")->click();
    // Leaving the radius box recomputes the dioptres from the rounded radius, so 337.5 / 7.85
    // gives 42.99 instead of the 43.00 it began from.
    Leave(radius);
    EXPECT_EQ(dioptres->text().toStdString(), "42.99 ");
    // 0 dioptres has no radius: the radius box is emptied
    Type(dioptres, "0");
    EXPECT_EQ(radius->text().toStdString(), "");
}
