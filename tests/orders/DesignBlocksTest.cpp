/*
 * Tests the order page's drawing routines against a recording canvas that keeps every text, line
 * and bar drawn, so positions can be compared in page units. ExpectTexts looks up each wanted text
 * and checks its anchor, its row and the 10-point regular style. Lens builds a back surface whose
 * zone values step by fixed amounts, so each printed number shows which zone it came from. The
 * design-block tests run for the right eye, whose block starts at 97, and the left, at 214. The
 * OrderPageTest cases cover the shared lens rows, the header and the solutions, set up through the
 * global patient, user and order state.
 */
#include "OrdersTestEnv.h"
#include "RecordingCanvas.h"

#include "orders/DesignBlocks.h"
#include "orders/OrderPage.h"

#include <QDate>

namespace {

// The multiplication sign with a blank on each side, used to join flat and steep values or to put
// an axis after a cylinder.
const QString Times = QStringLiteral(" \u00D7 ");

// Where a text must stand: at its left (x), right-aligned at an edge, or centred on a column.
enum class Place { Left, Right, Centre };
// One expected text: at is the x of its left edge, its right edge or its column's start, depending
// on place, and y is its row.
struct Want
{
    QString text;
    Place place;
    double at;
    double y;
};

// For Centre the text's midpoint less 10 must equal at, so a column starting at 50 with a 20-wide
// box takes text centred on 60. Every text must also be size 10 and not bold. ASSERT_NE returns
// from this helper only, so a missing text skips the remaining wants of that call.
void ExpectTexts(const RecordingCanvas& c, const std::vector<Want>& wants)
{
    for (const Want& w : wants) {
        const RecordingCanvas::TextItem* t = c.Find(w.text);
        ASSERT_NE(t, nullptr) << "missing: [" << w.text.toStdString() << "]";
        EXPECT_NEAR(t->y, w.y, 1e-9) << w.text.toStdString();
        double x = t->x;
        if (w.place == Place::Right)
            x = t->x + t->width;
        else if (w.place == Place::Centre)
            x = t->x + t->width / 2 - 10;
        EXPECT_NEAR(x, w.at, 1e-9) << w.text.toStdString();
        EXPECT_EQ(t->size, 10.0) << w.text.toStdString();
        EXPECT_FALSE(t->bold) << w.text.toStdString();
    }
}

// Zone i gets radius 7.8 + 0.5(i−1), diameter 7.0 + 1.0(i−1) and steep radius 7.6 + 0.5(i−1); zone
// 3, for example, prints 8.80 and 9.00. Power −3, centre thickness 0.18 and engraving R are the
// same for every case.
LensRecord Lens(LensDesignCode code, int zones)
{
    LensRecord l;
    l.design_id = code;
    l.back_surface.n = zones;
    for (int i = 1; i <= zones; ++i) {
        l.back_surface.r(i) = 7.8 + 0.5 * (i - 1);
        l.back_surface.d(i) = 7.0 + 1.0 * (i - 1);
        l.back_surface.r_steep(i) = 7.6 + 0.5 * (i - 1);
    }
    l.bvp = -3;
    l.tc = 0.18;
    l.engrave = "R";
    return l;
}

TEST(DrawRowBoxTest, DrawsTheFourEdgesAroundTheRowText)
{
    RecordingCanvas c;
    // A box 64 wide and 7 high for the row at 39: its top sits 1.05 above the row at 37.95, its
    // bottom at 44.95 and its right edge at 50 + 64 = 114. The edges come top, right, bottom,
    // left, and no text is drawn.
    DrawRowBox(c, 50, 39, 64, 7);
    ASSERT_EQ(c.lines.size(), 4u);
    const double want[4][4] = {{50, 37.95, 114, 37.95}, {114, 37.95, 114, 44.95},
                               {114, 44.95, 50, 44.95}, {50, 37.95, 50, 44.95}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c.lines[i].x1, want[i][0], 1e-9);
        EXPECT_NEAR(c.lines[i].y1, want[i][1], 1e-9);
        EXPECT_NEAR(c.lines[i].x2, want[i][2], 1e-9);
        EXPECT_NEAR(c.lines[i].y2, want[i][3], 1e-9);
    }
    EXPECT_TRUE(c.texts.empty());
}

// Runs each block test for both eyes; the parameter true means the right eye.
class BlockEyeTest : public ::testing::TestWithParam<bool>
{
protected:
    bool right() const { return GetParam(); }
    // Origin of the block: 97 for the right eye, 214 for the left; every expected y is given
    // relative to it.
    double y0() const { return right() ? 97 : 214; }
};

TEST_P(BlockEyeTest, MultiCurveBlockPrintsZonesPowerAndThickness)
{
    RecordingCanvas c;
    PrintDesignBlock(c, Lens(70, 3), right());
    const double y = y0();
    // Headings sit 6 above the origin and zone k's values at y + 1 + 7(k−1), so zone 3 prints 8.80
    // and 9.00 at y + 15. Radii right-align at 68 and diameters at 90, two units inside the
    // 20-wide boxes that start at 50 and 72.
    ExpectTexts(c, {{"Back surface", Place::Left, 20, y - 6}, {"Rad", Place::Centre, 50, y - 6},
                    {"Diam", Place::Centre, 72, y - 6}, {"7.80", Place::Right, 68, y + 1},
                    {"7.00", Place::Right, 90, y + 1}, {"8.80", Place::Right, 68, y + 15},
                    {"9.00", Place::Right, 90, y + 15}, {"F'v:", Place::Left, 20, y + 38},
                    {" -3.00", Place::Right, 68, y + 38}, {"tc:", Place::Left, 20, y + 45},
                    {"0.18", Place::Right, 68, y + 45}});
    // Five rows of radius and diameter boxes are drawn although only three zones hold values.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(c.BoxesAt(50, y + 7 * k - 1.05, 20), 1);
        EXPECT_EQ(c.BoxesAt(72, y + 7 * k - 1.05, 20), 1);
    }
    EXPECT_EQ(c.BoxesAt(50, y + 37 - 1.05, 20), 1);
    EXPECT_EQ(c.BoxesAt(94, y + 44 - 1.05, 20), 1);
    // Thirteen four-edge boxes in all.
    EXPECT_EQ(c.lines.size(), 13u * 4u);
}

TEST_P(BlockEyeTest, LabelBlockPrintsItsLinesFromTheBlockOrigin)
{
    RecordingCanvas c;
    LensRecord l = Lens(402, 2);
    l.bvp = 1.25;
    PrintDesignBlock(c, l, right());
    const double y = y0();
    // Labels stand at 20 and values right-align at 63, one row every 7 units from y + 1. With two
    // zones the base curve is zone 1's 7.80 and the diameter zone 2's 8.00; a positive power
    // prints with its sign after a leading blank.
    ExpectTexts(c, {{"Base curve:", Place::Left, 20, y + 1}, {"7.80", Place::Right, 63, y + 1},
                    {"Diameter:", Place::Left, 20, y + 8}, {"8.00", Place::Right, 63, y + 8},
                    {"Power:", Place::Left, 20, y + 15}, {" +1.25", Place::Right, 63, y + 15}});
    EXPECT_EQ(c.texts.size(), 6u);
    EXPECT_TRUE(c.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Eyes, BlockEyeTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Right" : "Left"; });

TEST(DesignBlocksTest, Code406HasNoThicknessRowButKeepsItsBoxes)
{
    RecordingCanvas c;
    // Right eye, so the thickness box is looked for at 94, 97 + 44 − 1.05, although neither its
    // label nor its value is printed.
    PrintDesignBlock(c, Lens(406, 2), true);
    EXPECT_EQ(c.Find("tc:"), nullptr);
    EXPECT_EQ(c.Find("0.18"), nullptr);
    EXPECT_EQ(c.BoxesAt(94, 97 + 44 - 1.05, 20), 1);
}

TEST(DesignBlocksTest, ZonesBeyondFiveRunOverTheRowsBelow)
{
    RecordingCanvas c;
    // Seven zones: zone 6's radius 7.8 + 2.5 = 10.30 falls at 97 + 36, and zone 7's 10.80 and
    // 13.00 at 97 + 43, on the rows where power and thickness stand.
    PrintDesignBlock(c, Lens(203, 7), true);
    ExpectTexts(c, {{"10.30", Place::Right, 68, 97 + 36}, {"10.80", Place::Right, 68, 97 + 43},
                    {"13.00", Place::Right, 90, 97 + 43}});
}

TEST(DesignBlocksTest, ToricPowerBlockJoinsSphereCylinderAndAxis)
{
    RecordingCanvas c;
    LensRecord l = Lens(73, 2);
    l.bvp = -2.5;
    l.cyl_power = -1.25;
    l.cyl_axis = 180;
    PrintDesignBlock(c, l, true);
    // Sphere, cylinder and axis form one text right-aligned at 88 on the power row, 97 + 38; the
    // engraving label and value sit on the thickness row beside the thickness, and the power box
    // is 42 wide, spanning both columns.
    ExpectTexts(c, {{" -2.50 /  -1.25" + Times + "180", Place::Right, 88, 135},
                    {"Engrave:", Place::Left, 72, 142}, {"R", Place::Left, 95, 142},
                    {"0.18", Place::Right, 68, 142}});
    EXPECT_EQ(c.BoxesAt(50, 97 + 37 - 1.05, 42), 1);
}

TEST(DesignBlocksTest, CustomToricAndOrthoBlocksHaveThreeColumns)
{
    RecordingCanvas c;
    LensRecord l = Lens(72, 1);
    l.bvp_steep = -4.5;
    PrintDesignBlock(c, l, false);
    // Left eye, origin 214: headings at 208 and values at 215, the steep radius from r_steep in a
    // column ending at 90 and the diameter moved to 112; flat and steep powers share the power row
    // at 252.
    ExpectTexts(c, {{"Flat", Place::Centre, 50, 208}, {"Steep", Place::Centre, 72, 208},
                    {"Diam", Place::Centre, 94, 208}, {"7.80", Place::Right, 68, 215},
                    {"7.60", Place::Right, 90, 215}, {"7.00", Place::Right, 112, 215},
                    {" -3.00", Place::Right, 68, 252}, {" -4.50", Place::Right, 88, 252},
                    {"Engrave:", Place::Left, 72, 259}});
    RecordingCanvas o;
    // Right eye: headings at 91 and values at 98 for this block, which prints neither thickness
    // nor engraving.
    PrintDesignBlock(o, Lens(409, 1), true);
    ExpectTexts(o, {{"RF", Place::Centre, 50, 91}, {"RS", Place::Centre, 72, 91}, {"7.60", Place::Right, 90, 98}});
    EXPECT_EQ(o.Find("tc:"), nullptr);
    EXPECT_EQ(o.Find("Engrave:"), nullptr);
}

TEST(DesignBlocksTest, OrthoFittingBlockNamesTheFittingChoice)
{
    struct Case
    {
        int id;
        const char* text;
    };
    // back_design_id picks the fitting text: 1 and 2 give flat, −1 and −2 steep, and 0 and 3 fall
    // back to Standard. The fitting row at 105 pushes power to 114 and thickness to 121, with the
    // engraving beside the thickness.
    for (Case k : {Case{1, "Flat 1"}, Case{2, "Flat 2"}, Case{-1, "Steep 1"}, Case{-2, "Steep 2"},
                   Case{0, "Standard"}, Case{3, "Standard"}}) {
        RecordingCanvas c;
        LensRecord l = Lens(302, 3);
        l.back_surface.back_design_id = k.id;
        PrintDesignBlock(c, l, true);
        ExpectTexts(c, {{k.text, Place::Right, 68, 105}, {"Fitting:", Place::Left, 20, 105},
                        {"9.00", Place::Right, 90, 98}, {" -3.00", Place::Right, 68, 114},
                        {"tc:", Place::Left, 20, 121}, {"R", Place::Left, 95, 121}});
    }
}

TEST(DesignBlocksTest, SoftBlockValuesStartWhereTheRadiusStarts)
{
    struct Case
    {
        LensDesignCode code;
        QString power;
        QString add;
    };
    // Codes 213 and 230 join cylinder and axis to the sphere, and codes 230 and 231 add a
    // reading-add line, giving eight texts instead of seven.
    for (const Case& k : {Case{212, " -3.00", ""}, Case{213, " -3.00 /  -0.75 x 90 ", ""},
                          Case{230, " -3.00 /  -0.75 x 90 ", " +2.00"}, Case{231, " -3.00", " +2.00"}}) {
        RecordingCanvas c;
        LensRecord l = Lens(k.code, 1);
        l.back_surface.r(1) = 8.6;
        l.back_surface.d(1) = 14.2;
        l.cyl_power = -0.75;
        l.cyl_axis = 90;
        l.read_add1 = 2;
        PrintDesignBlock(c, l, true);
        // Power and add values left-align at the x where the right-aligned radius 8.60 begins, so
        // the test reads that x instead of a fixed number.
        const RecordingCanvas::TextItem* r = c.Find("8.60");
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(r->x + r->width, 68, 1e-9);
        ExpectTexts(c, {{"14.20", Place::Right, 90, 98}, {"F'v:", Place::Left, 20, 107},
                        {"Reading add:", Place::Left, 20, 116}, {k.power, Place::Left, r->x, 107}});
        if (!k.add.isEmpty())
            ExpectTexts(c, {{k.add, Place::Left, r->x, 116}});
        EXPECT_EQ(c.texts.size(), k.add.isEmpty() ? 7u : 8u) << k.code;
        EXPECT_EQ(c.Find("Back surface"), nullptr);
        // One box 64 wide covers the row at 97 + 18, and no "Back surface" heading is printed.
        EXPECT_EQ(c.BoxesAt(50, 97 + 18 - 1.05, 64), 1);
    }
}

TEST(DesignBlocksTest, VeloraToricFormsJoinFlatAndSteep)
{
    RecordingCanvas c;
    LensRecord l = Lens(403, 1);
    l.bvp = -2;
    l.bvp_steep = -3.5;
    PrintDesignBlock(c, l, true);
    // Flat and steep radii join into one text right-aligned at 73.8 on the first row, and the
    // powers join at 75.6 on row 112. The flat power keeps its blank and sign while the steep one
    // is written bare.
    ExpectTexts(c, {{"7.80" + Times + "7.60", Place::Right, 73.8, 98},
                    {" -2.00" + Times + "-3.50", Place::Right, 75.6, 112}});
    RecordingCanvas p;
    l.bvp_steep = 1.5;
    PrintDesignBlock(p, l, true);
    // A positive steep power prints as 1.50, with no plus sign.
    ExpectTexts(p, {{" -2.00" + Times + "1.50", Place::Right, 75.6, 112}});
}

TEST(DesignBlocksTest, SteepPowersPrintAtTheQuarterStepTheLensIsMadeTo)
{
    // The toric split leaves -2.71 D; the laboratory makes -2.75 D, as the lens page shows.
    for (LensDesignCode code : {404, 411}) {
        RecordingCanvas c;
        LensRecord l = Lens(code, 1);
        l.bvp = -2.25;
        l.bvp_steep = -2.71;
        PrintDesignBlock(c, l, true);
        ExpectTexts(c, {{" -2.25" + Times + "-2.75", Place::Right, 75.6, 112}});
    }
    RecordingCanvas custom;
    LensRecord l = Lens(72, 3);
    l.bvp = -2.25;
    l.bvp_steep = -3.91;
    PrintDesignBlock(custom, l, true);
    // For this block the steep power −3.91 prints as −4.00, right-aligned at 88 on the power row
    // 97 + 38.
    ExpectTexts(custom, {{" -4.00", Place::Right, 88, 97 + 38}});
}

TEST(DesignBlocksTest, ReadingAddLineFollowsTheBlendFlagAndVarifocalAddsHalfADioptre)
{
    // With blended_junction unset the block prints six texts and no add line; setting it adds the
    // varifocal line at 119 with the add right-aligned at 89.
    for (LensDesignCode code : {400, 401}) {
        RecordingCanvas plain;
        LensRecord l = Lens(code, 1);
        l.read_add1 = 2;
        PrintDesignBlock(plain, l, true);
        EXPECT_EQ(plain.texts.size(), 6u);
        l.front_surface.blended_junction = true;
        RecordingCanvas blended;
        PrintDesignBlock(blended, l, true);
        ExpectTexts(blended, {{"VELORA VARIFOCAL: Reading add = ", Place::Left, 20, 119},
                              {" +2.00", Place::Right, 89, 119}});
    }
    RecordingCanvas v;
    LensRecord l = Lens(410, 1);
    l.read_add1 = 2;
    PrintDesignBlock(v, l, false);
    // Left eye: the add of 2 prints as +2.50 at 214 + 22, and the note about the adjustment
    // follows on the next row.
    ExpectTexts(v, {{" +2.50", Place::Right, 89, 236},
                    {"NOTE: Velora Varifocal lens is supplied with reading add adjusted by +0.50D.", Place::Left, 20,
                     243}});
}

TEST(DesignBlocksTest, CodesWithoutABlockPrintNothing)
{
    // These codes draw no texts and no lines.
    for (LensDesignCode code : {202, 208, 76, 405}) {
        RecordingCanvas c;
        PrintDesignBlock(c, Lens(code, 3), true);
        EXPECT_TRUE(c.texts.empty() && c.lines.empty()) << code;
    }
}

TEST(DesignBlocksTest, ZoneCountOutsideTheTablesReadsNoZone)
{
    RecordingCanvas c;
    LensRecord l = Lens(70, 3);
    // A zone count of 12 does not stop the block; the power row still prints.
    l.back_surface.n = 12;
    PrintDesignBlock(c, l, true);
    EXPECT_NE(c.Find("F'v:"), nullptr);
    l.back_surface.n = 0;
    RecordingCanvas v;
    // With zero zones the label block prints 0.00 where a zone value would stand.
    PrintDesignBlock(v, Lens(402, 0), true);
    EXPECT_NE(v.Find("0.00"), nullptr);
}

// The common rows and the frame of the page, against the page's own measurements.
class OrderPageTest : public OrdersTest
{
};

TEST_F(OrderPageTest, LensBlockPrintsTheCommonRowsInSevenBoxes)
{
    // The patient's right-eye prescription feeds the Rx row; the exam and lens are passed in
    // directly.
    CurrentPatient.rt_sph_pwr = 1.25;
    CurrentPatient.rt_cyl_pwr = -0.75;
    CurrentPatient.rt_axis = 90;
    CurrentPatient.rt_bvd = 12;
    ExamRecord exam;
    exam.Topographer = "Medmont ";
    Date::Make(2024, 3, 5, 14, 7, 9, exam.date);
    exam.Spare1 = "7.80 along 180 ";
    exam.Spare2 = "7.65";
    LensRecord lens = Lens(202, 3);
    lens.rigid_material.mat_name = "Boston XO";
    lens.tint = "Blue";
    lens.design = "Kilbarra";
    RecordingCanvas c;
    PrintLensBlock(c, exam, lens, true);
    // Rows stand 7 apart from 41, labels at 20 and values at 52. The instrument loses its trailing
    // blank while the keratometry text keeps its own before the × join; the Rx row shows sphere,
    // cylinder, axis and BVD to two places.
    ExpectTexts(c, {{"Instrument", Place::Left, 20, 41}, {"Medmont", Place::Left, 52, 41},
                    {"Exam date", Place::Left, 20, 48}, {"05-Mar-24   14:07:09", Place::Left, 52, 48},
                    {" +1.25  /  -0.75 " + Times + "90  : BVD = 12.00", Place::Left, 52, 55},
                    {"7.80 along 180 " + Times + "7.65", Place::Left, 52, 62},
                    {"Boston XO", Place::Left, 52, 69}, {"Tint", Place::Left, 20, 76},
                    {"Design", Place::Left, 20, 83}, {"Kilbarra", Place::Left, 52, 83}});
    // Seven boxes 64 wide from x 50, one per row at 39 + 7k − 1.05, account for all 28 edges.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(c.BoxesAt(50, 39 + 7 * k - 1.05, 64), 1);
    EXPECT_EQ(c.lines.size(), 28u);
}

TEST_F(OrderPageTest, SoftLensBlockHasFiveRowsWithoutMaterialAndTint)
{
    CurrentPatient.lt_sph_pwr = 0;
    LensRecord lens = Lens(212, 1);
    lens.design = "Soft";
    RecordingCanvas c;
    // Left eye, origin 156: with no material and tint rows, Design moves up to the fifth row, 156
    // + 2 + 28 = 186, and a zero prescription prints as 0 with BVD 0.00. No box stands below the
    // fifth row.
    PrintLensBlock(c, ExamRecord{}, lens, false);
    EXPECT_EQ(c.Find("Material"), nullptr);
    EXPECT_EQ(c.Find("Tint"), nullptr);
    ExpectTexts(c, {{"Design", Place::Left, 20, 156 + 2 + 28}, {"Soft", Place::Left, 52, 186}});
    const RecordingCanvas::TextItem* rx = c.Find(" 0  /  0 " + Times + "0  : BVD = 0.00");
    EXPECT_NE(rx, nullptr);
    EXPECT_EQ(c.BoxesAt(50, 156 + 28 - 1.05, 64), 1);
    EXPECT_EQ(c.BoxesAt(50, 156 + 35 - 1.05, 64), 0);
}

TEST_F(OrderPageTest, HeaderTitleKeepsOneBlankWhenTheFirstNameIsEmpty)
{
    // An empty first name and a padded practice name: the title keeps one blank before Smith, and
    // the practice prints trimmed.
    CurrentPatient.LastName = "Smith";
    UserDetails.PracticeName = "Eyes R Us   ";
    UserDetails.AccountNumber = "AB12";
    RecordingCanvas c;
    PrintOrderHeader(c, 4.5);
    // The title carries today's date formatted in the C locale, so the expected text is built at
    // run time.
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy"));
    const RecordingCanvas::TextItem* title = c.Find("ORDER   |   " + today + "   | Patient: Smith");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 45);
    EXPECT_EQ(title->y, 9.5);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->size, 12);
    const RecordingCanvas::TextItem* practice = c.Find("Eyes R Us");
    ASSERT_NE(practice, nullptr);
    // The practice name is blue; the account label and the canvas colour afterwards are black
    // again.
    EXPECT_EQ(practice->colour, QColor(0, 0, 255));
    EXPECT_EQ(practice->x, 80);
    EXPECT_EQ(c.Find("Account no:")->colour, QColor(Qt::black));
    EXPECT_EQ(c.Find("AB12")->y, 23);
    EXPECT_EQ(c.Colour(), QColor(Qt::black));
}

TEST_F(OrderPageTest, SolutionsWithQuantitiesOnlyInTheLastSlotStartAtTheTop)
{
    // Slot 3 has a choice and a quantity, slot 1 only a choice: only slot 3 prints, at the top row
    // 51 with its quantity at 56. Two bars are drawn, the second green at 61 and the first grey.
    OrderSelection.SolutionChoice(3) = "Boston Simplus";
    OrderSelection.SolutionQuantity(3) = 2;
    OrderSelection.SolutionChoice(1) = "Unused";
    RecordingCanvas c;
    PrintOrderSolutions(c);
    ASSERT_NE(c.Find("Boston Simplus"), nullptr);
    EXPECT_EQ(c.Find("Boston Simplus")->y, 51);
    EXPECT_EQ(c.Find("Quantity: 2")->y, 56);
    EXPECT_EQ(c.Find("Unused"), nullptr);
    ASSERT_EQ(c.bars.size(), 2u);
    EXPECT_EQ(c.bars[1].colour, QColor(0, 255, 0));
    EXPECT_EQ(c.bars[1].y1, 61);
    EXPECT_EQ(c.bars[0].colour, QColor(229, 229, 229));
}

} // namespace
