/*
 * Tests the order summary log, a text file of one quoted line per order with its fields split by
 * the byte 0xAC. LeftOnlyOrder gives a known record and ExpectedLine its exact bytes, so writing
 * is checked byte for byte and reading back field by field, under both a decimal point and a
 * decimal comma. Further cases cover the mending of texts, truncated and unconvertible lines, a
 * missing file, concurrent appends, and filling a record from patient, exam and lens.
 */
#include "OrdersTestEnv.h"

#include "orders/OrderLog.h"

#include <QDir>

#include <thread>

namespace {

QByteArray Blanks(int n)
{
    return QByteArray(n, ' ');
}

// A left-eye order worked out by hand, the right eye never filled.
OrderLogRecord LeftOnlyOrder()
{
    OrderLogRecord r;
    Date::Make(2026, 12, 14, 0, 0, 0, r.OrderDate);
    r.FirstName = "Anna";
    r.LastName = "Smith";
    r.Notes = "Rush";
    r.Emailed = false;
    OrderEyeSummary& e = r.LeftEye;
    e.Ordered = true;
    e.Instrument = "Medmont";
    e.RxSphere = -2.5;
    e.RxCylinder = -0.75;
    e.RxAxis = 180;
    e.RxBVD = 12;
    Date::Make(2026, 3, 5, 14, 7, 9, e.ExamDate);
    e.K1 = 7.8;
    e.K2 = 7.65;
    e.BOZR = 7.85;
    e.BOZRSteep = 0;
    e.BOZD = 7.2;
    e.TotalDiameter = 9.6;
    e.Material = "Boston XO";
    e.Tint = "Blue";
    e.Design = "Velora";
    // AEL is small enough to be written in exponent form, as 1E-05.
    e.AEL = 0.00001;
    e.BackVertexPower = -3.25;
    e.CentreThickness = 0.18;
    e.Engraving = "N/A";
    return r;
}

QByteArray ExpectedLine(char sep)
{
    // Numbers use the locale's decimal separator, passed as sep. Texts are padded with blanks to
    // fixed widths: design and material 50, tint 25, engraving 10. The exam date carries its time,
    // the midnight order date does not, and booleans read True or False.
    auto n = [sep](QByteArray s) { return s.replace('.', sep); };
    const QByteArray x = "\xAC";
    QByteArray left = "1E-05" + x + "180" + x + n("7.2") + x + n("7.85") + x + "0" + x + "12" + x + n("-0.75") + x +
                      "Velora" + Blanks(44) + x + n("9.6") + x + "N/A" + Blanks(7) + x + "05/03/2026 14:07:09" + x +
                      n("7.8") + x + "Boston XO" + Blanks(41) + x + n("-3.25") + x + "True" + x + n("-2.5") + x +
                      n("7.65") + x + n("0.18") + x + "Blue" + Blanks(21) + x + "Medmont";
    // The right eye was never filled, so its numbers read 0, its texts are blank runs of the same
    // widths, its exam date is 01/01/1900, and its Instrument field is empty at the line's end.
    QByteArray right = "0" + x + "0" + x + "0" + x + "0" + x + "0" + x + "0" + x + "0" + x + Blanks(50) + x + "0" +
                       x + Blanks(10) + x + "01/01/1900" + x + "0" + x + Blanks(50) + x + "0" + x + "False" + x +
                       "0" + x + "0" + x + "0" + x + Blanks(25) + x;
    // Header fields come first, then the left eye and the right eye, the whole line inside double
    // quotes and ended by CR LF. That gives 5 + 19 + 1 + 19 = 44 separators.
    return "\"14/12/2026" + x + "Anna" + x + "Smith" + x + "Rush" + x + "False" + x + left + x + right + "\"\r\n";
}

class OrderLogLocaleTest : public OrdersTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(OrderLogLocaleTest, LineIsWrittenByteForByteAndReadsBack)
{
    ScopedLocale locale(GetParam());
    // de_DE writes a decimal comma, en_GB a point.
    const char sep = std::string(GetParam()) == "de_DE" ? ',' : '.';
    OrderRecord = LeftOnlyOrder();
    ASSERT_TRUE(AppendOrderSummary());
    EXPECT_EQ(ReadBytes(Home() + "/OrderSummary.txt"), ExpectedLine(sep));

    const std::vector<OrderLogRecord> back = LoadOrderSummaries();
    ASSERT_EQ(back.size(), 1u);
    const OrderLogRecord& r = back[0];
    const OrderLogRecord want = LeftOnlyOrder();
    EXPECT_EQ(r.OrderDate, want.OrderDate);
    EXPECT_EQ(r.FirstName, "Anna");
    EXPECT_EQ(r.LastName, "Smith");
    EXPECT_FALSE(r.Emailed);
    EXPECT_TRUE(r.LeftEye.Ordered);
    EXPECT_FALSE(r.RightEye.Ordered);
    EXPECT_EQ(r.LeftEye.ExamDate, want.LeftEye.ExamDate);
    EXPECT_DOUBLE_EQ(r.LeftEye.AEL, 0.00001);
    EXPECT_DOUBLE_EQ(r.LeftEye.RxCylinder, -0.75);
    EXPECT_DOUBLE_EQ(r.LeftEye.TotalDiameter, 9.6);
    EXPECT_DOUBLE_EQ(r.LeftEye.CentreThickness, 0.18);
    // Text fields read back with their padding, which Raw keeps.
    EXPECT_EQ(r.LeftEye.Material.Raw(), "Boston XO" + std::string(41, ' '));
    EXPECT_EQ(r.LeftEye.Engraving.Raw(), "N/A" + std::string(7, ' '));
    EXPECT_EQ(r.LeftEye.Instrument, "Medmont");
}

INSTANTIATE_TEST_SUITE_P(Locales, OrderLogLocaleTest, ::testing::Values("en_GB", "de_DE"));

TEST_F(OrdersTest, SeparatorQuoteAndLineBreaksInTextsAreMendedSoTheLineReadsBack)
{
    OrderRecord = LeftOnlyOrder();
    OrderRecord.FirstName = "Ren\xC3\xA9\xC2\xAC";          // "René¬"
    OrderRecord.LastName = "O\"Neil";
    OrderRecord.Notes = "line one\r\nline two\nthree\rfour";
    ASSERT_TRUE(AppendOrderSummary());
    const QByteArray bytes = ReadBytes(Home() + "/OrderSummary.txt");
    // The separator inside the first name becomes '-', the double quote an apostrophe, and every
    // CR and LF is dropped, so the line still holds a single CR LF and 44 separators. The name is
    // written one byte per character and reads back in its UTF-8 form.
    EXPECT_TRUE(bytes.startsWith("\"14/12/2026\xAC" "Ren\xE9-\xAC" "O'Neil\xAC" "line oneline twothreefour\xAC"));
    EXPECT_EQ(bytes.count("\r\n"), 1);
    EXPECT_EQ(bytes.count('\xAC'), 44);
    const std::vector<OrderLogRecord> back = LoadOrderSummaries();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].FirstName, "Ren\xC3\xA9-");
    EXPECT_EQ(back[0].LastName, "O'Neil");
}

TEST_F(OrdersTest, TruncatedLastLineIsSkippedAndTheNextAppendStartsOnItsOwnLine)
{
    const QString path = Home() + "/OrderSummary.txt";
    const QByteArray good = ExpectedLine('.');
    // The file ends in a good line followed by that line's first 120 bytes with no line end.
    WriteBytes(path, good + good.left(120));
    OrderRecord = LeftOnlyOrder();
    OrderRecord.FirstName = "Bea";
    // The cut line is skipped, leaving one record.
    EXPECT_EQ(LoadOrderSummaries().size(), 1u);
    ASSERT_TRUE(AppendOrderSummary());
    const std::vector<OrderLogRecord> back = LoadOrderSummaries();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].FirstName, "Bea");
    // The append wrote a CR LF first, so the new line does not run on from the cut one.
    EXPECT_TRUE(ReadBytes(path).contains(good.left(120) + "\r\n\"14/12/2026\xAC" "Bea"));
}

TEST_F(OrdersTest, LineThatDoesNotConvertIsSkippedAndReadingGoesOn)
{
    QByteArray bad = ExpectedLine('.');
    // The left eye's Ordered field reads Maybe, which is neither True nor False, so only that
    // middle line is dropped.
    bad.replace("\xAC" "True\xAC", "\xAC" "Maybe\xAC");
    WriteBytes(Home() + "/OrderSummary.txt", ExpectedLine('.') + bad + ExpectedLine('.'));
    EXPECT_EQ(LoadOrderSummaries().size(), 2u);
}

TEST_F(OrdersTest, MissingLogReadsAsNoOrders)
{
    // With no log file the reader returns an empty list.
    EXPECT_TRUE(LoadOrderSummaries().empty());
}

TEST_F(OrdersTest, TwoWritersAppendingAtOnceKeepEveryLine)
{
    const QString path = Home() + "/OrderSummary.txt";
    // Two threads append 15 records each to the same file; all 30 must read back, 15 of them named
    // A, and no message may reach the user.
    constexpr int Each = 15;
    auto writer = [&](const char* name) {
        OrderLogRecord r = LeftOnlyOrder();
        r.FirstName = name;
        for (int i = 0; i < Each; ++i)
            AppendOrderSummaryTo(path, r);
    };
    std::thread a(writer, "A");
    std::thread b(writer, "B");
    a.join();
    b.join();
    const std::vector<OrderLogRecord> back = LoadOrderSummariesFrom(path);
    ASSERT_EQ(back.size(), 2u * Each);
    int as = 0;
    for (const OrderLogRecord& r : back)
        as += r.FirstName == "A";
    EXPECT_EQ(as, Each);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OrdersTest, FillOrderRecordTakesThePatientExamAndLens)
{
    PatientRecord p;
    p.FirstName = "Anna";
    p.LastName = "Smith";
    p.rt_sph_pwr = 1.25;
    p.lt_sph_pwr = -2.5;
    p.lt_cyl_pwr = -0.75;
    p.lt_axis = 180;
    p.lt_bvd = 12;
    ExamRecord exam;
    exam.Topographer = "Medmont";
    exam.R0Flat = 7.8;
    exam.R0Steep = 7.65;
    LensRecord lens;
    lens.is_rigid_lens = true;
    lens.rigid_material.mat_name = "Boston XO";
    lens.soft_material.mat_name = "Soft";
    lens.back_surface.n = 3;
    lens.back_surface.r(1) = 7.85;
    lens.back_surface.d(1) = 7.2;
    lens.back_surface.d(3) = 9.6;
    lens.back_surface.z(2) = 0.08;
    lens.bvp = -3.25;
    lens.tc = 0.18;
    OrderLogRecord r;
    r.Emailed = true;
    // The right eye comes first, not ordered and with an empty exam and lens, then the left eye,
    // ordered and with this exam and lens.
    FillOrderRecord(r, p, "Rush", false, ExamRecord{}, LensRecord{}, true, exam, lens);
    // Emailed keeps the value the record already had, and the order date is set to a midnight.
    EXPECT_TRUE(r.Emailed);
    EXPECT_EQ(r.Notes, "Rush");
    EXPECT_TRUE(r.OrderDate.IsMidnight());
    EXPECT_TRUE(r.LeftEye.Ordered);
    EXPECT_FALSE(r.RightEye.Ordered);
    // The right eye is not ordered but still takes its prescription from the patient.
    EXPECT_EQ(r.RightEye.RxSphere, 1.25);
    EXPECT_EQ(r.LeftEye.RxAxis, 180);
    EXPECT_EQ(r.LeftEye.K2, 7.65);
    // BOZD is zone 1's diameter, the total diameter is that of the last zone (n = 3), and AEL is
    // zone 2's z value.
    EXPECT_EQ(r.LeftEye.BOZD, 7.2);
    EXPECT_EQ(r.LeftEye.TotalDiameter, 9.6);
    EXPECT_EQ(r.LeftEye.AEL, 0.08);
    // Material comes from the rigid or the soft material according to is_rigid_lens; refilling the
    // left eye after clearing that flag switches it.
    EXPECT_EQ(r.LeftEye.Material.Trimmed(), "Boston XO");
    lens.is_rigid_lens = false;
    FillOrderEyeSummary(r.LeftEye, exam, lens);
    EXPECT_EQ(r.LeftEye.Material.Trimmed(), "Soft");
}

} // namespace
