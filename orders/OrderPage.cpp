/*
 * Paints the one-page order onto an OrderCanvas in millimetres and, through PrintOrder, onto any
 * paged device such as a printer or a PDF writer. PaintOrderPage draws the header and frame first,
 * then the solutions box and one lens block for each chosen eye; each section reads the shared
 * OrderSelection, CurrentPatient and UserDetails. Each section sets the font size and weight it
 * needs on entry, and the header, frame and solutions sections end at 10 point, regular weight and
 * black. After painting, PrintOrder fills OrderRecord for the order log whether or not the page
 * went out.
 */
#include "orders/OrderPage.h"

#include "catalogue/ProgramFolder.h"
#include "common/Date.h"
#include "common/NumberFormat.h"
#include "common/Preferences.h"
#include "common/WorkingState.h"
#include "orders/DesignBlocks.h"
#include "orders/LaboratoryDetails.h"
#include "orders/OrderCanvas.h"
#include "orders/OrderLog.h"
#include "orders/OrderRecords.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace {

const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
// Separator placed between cylinder and axis in the Rx text and between the two keratometry texts.
const QString Times = QStringLiteral(" \u00D7 ");

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString Trimmed(const std::string& s)
{
    return Q(s).trimmed();
}

// Each step trims before the next piece, so an empty first name leaves one blank.
QString TitleText()
{
    QString t = QStringLiteral("ORDER   |   ") + Q(FormatDate(Date::Now(), "dd mmm yyyy"));
    t = t.trimmed() + QStringLiteral("   | Patient:");
    t = t.trimmed() + QLatin1Char(' ') + Trimmed(CurrentPatient.FirstName);
    t = t.trimmed() + QLatin1Char(' ') + Trimmed(CurrentPatient.LastName);
    return t;
}

QString RxText(double sphere, double cylinder, double axis, double bvd)
{
    constexpr std::string_view Power = " +#0.00 ; -#0.00 ; #0 ";
    return Q(Format(sphere, Power)) + QStringLiteral(" / ") + Q(Format(cylinder, Power)) + Times +
           Q(Format(axis, "##0 ")) + QStringLiteral(" : BVD = ") + Q(Format(bvd, "##0.00"));
}

// The logo at its natural size, or shrunk to the 80 x 38 pixels its place left of the
// header bar holds.
QImage frmLogoPic()
{
    // A missing or unreadable file gives a null image of size 0 by 0, which passes the size test
    // unscaled.
    QImage logo(ProgramFilePath(QStringLiteral("CorviaLogo_QZ.JPG")));
    // The image is shrunk only when it exceeds either bound, and it keeps its shape: a 160 by 38
    // logo becomes 80 by 19.
    if (logo.width() > 80 || logo.height() > 38)
        logo = logo.scaled(80, 38, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return logo;
}

// Same 1 to 10 bound that OrderLensesPrintable applies to each chosen eye.
bool ZonesPrintable(const LensRecord& lens)
{
    return lens.back_surface.n >= 1 && lens.back_surface.n <= 10;
}

} // namespace

// Only the title moves with top; everything else sits at fixed positions. PaintOrderPage passes
// 4.5, so the title lands at y 9.5, inside the grey bar that runs from 6 to 15.
void PrintOrderHeader(OrderCanvas& c, double top)
{
    c.SetFontSize(12);
    c.SetBold(true);
    c.Picture(10, 5, frmLogoPic());
    c.FilledBar(40, 6, 200, 15, QColor(220, 220, 220));
    c.Text(45, top + 5, TitleText());
    c.FilledBar(40, 15, 200, 15.5, Red);
    c.SetFontSize(10);
    c.SetBold(false);
    c.Text(40, 18, QStringLiteral("Practice:"));
    // Labels are black and their values blue, so the colour is switched for each value and then
    // set back.
    c.SetColour(Blue);
    c.Text(80, 18, Trimmed(UserDetails.PracticeName));
    c.SetColour(Qt::black);
    c.Text(40, 23, QStringLiteral("Account no:"));
    c.SetColour(Blue);
    c.Text(80, 23, Trimmed(UserDetails.AccountNumber));
    c.SetColour(Qt::black);
}

void PrintOrderFrame(OrderCanvas& c)
{
    c.SetFontSize(10);
    c.SetBold(false);
    // Three thin red rules: under the header at 30, between the right and left eye areas at 149,
    // and above the footer at 278.
    c.FilledBar(40, 30, 200, 30.15, Red);
    c.FilledBar(40, 149, 200, 149.15, Red);
    c.FilledBar(40, 278, 200, 278.15, Red);
    c.SetBold(true);
    c.Text(20, 33, QStringLiteral("RIGHT"));
    c.Text(20, 150, QStringLiteral("LEFT"));
    c.Text(20, 268, QStringLiteral("Notes:"));
    c.SetFontSize(8);
    c.SetBold(false);
    c.SetColour(Blue);
    c.Text(40, 269, Trimmed(OrderSelection.OrderNotes));
    c.SetFontSize(10);
    c.SetColour(Qt::black);
    c.SetFontSize(7);
    // The laboratory details are read again each time a page is painted, so the footer shows
    // whatever they hold at print time.
    c.Text(40, 280, Q(LaboratoryFooterLine(ReadLaboratoryDetails())));
    c.SetFontSize(10);
}

void PrintOrderSolutions(OrderCanvas& c)
{
    c.SetFontSize(10);
    c.SetBold(false);
    // Grey box on the right of the right-eye area, x 120 to 200. The lens rows' boxes end at x 114
    // (50 + 64), so the two do not overlap.
    c.FilledBar(120, 40, 200, 145, QColor(229, 229, 229));
    c.SetFontSize(8);
    c.SetBold(true);
    c.Text(121, 42, QStringLiteral("SUPPLY SOLUTIONS WITH THIS ORDER:"));
    // Each ordered slot takes 15 mm: name at y + 5, quantity at y + 10, green rule at y + 15.
    // Slots with quantity 0 take no space, so if only slots 1 and 3 are ordered they print at 51
    // and 66.
    double y = 46;
    for (int k = 1; k <= 3; ++k) {
        if (OrderSelection.SolutionQuantity(k) <= 0)
            continue;
        c.SetBold(false);
        c.Text(121, y + 5, Trimmed(OrderSelection.SolutionChoice(k)));
        c.Text(121, y + 10, QStringLiteral("Quantity: ") + QString::number(OrderSelection.SolutionQuantity(k)));
        c.FilledBar(120, y + 15, 200, y + 15.1, QColor(0, 255, 0));
        y += 15;
    }
    c.SetFontSize(10);
    c.SetBold(false);
    c.SetColour(Qt::black);
}

void PrintLensBlock(OrderCanvas& c, const ExamRecord& exam, const LensRecord& lens, bool right)
{
    c.SetFontSize(10);
    c.SetBold(false);
    const double y0 = right ? 39 : 156;
    const PatientRecord& p = CurrentPatient;
    const QString rx = right ? RxText(p.rt_sph_pwr, p.rt_cyl_pwr, p.rt_axis, p.rt_bvd)
                             : RxText(p.lt_sph_pwr, p.lt_cyl_pwr, p.lt_axis, p.lt_bvd);
    // Spare1 and Spare2 hold the texts already formatted by CollectAndHandOver for the chosen
    // output.
    const QString keratometry = Q(exam.Spare1) + Times + Q(exam.Spare2);
    const bool soft = IsSoftOrderCode(lens.design_id);
    // The number of boxes matches the number of rows below. Soft lenses have 5 rows (no Material
    // and no Tint); rigid lenses have 7.
    const int boxes = soft ? 5 : 7;
    for (int k = 0; k < boxes; ++k)
        DrawRowBox(c, 50, y0 + 7 * k, 64, 7);

    int row = 0;
    // Each call writes the label at x 20 and the value at x 52, 2 mm below the top of box row,
    // then moves down 7 mm. For the right eye, the third row (Patient Rx) lands at 39 + 2 + 14 =
    // 55.
    auto Row = [&](const QString& label, const QString& value) {
        const double y = y0 + 2 + 7 * row++;
        c.Text(20, y, label);
        c.Text(52, y, value);
    };
    Row(QStringLiteral("Instrument"), Trimmed(exam.Topographer));
    Row(QStringLiteral("Exam date"), Q(FormatDate(exam.date, "dd-mmm-yy   hh:mm:ss")));
    Row(QStringLiteral("Patient Rx"), rx);
    Row(QStringLiteral("Keratometry"), keratometry);
    if (!soft) {
        Row(QStringLiteral("Material"), Q(lens.rigid_material.mat_name.Trimmed()));
        Row(QStringLiteral("Tint"), Q(lens.tint.Trimmed()));
    }
    Row(QStringLiteral("Design"), Q(lens.design.Trimmed()));
    PrintDesignBlock(c, lens, right);
}

void PaintOrderPage(OrderCanvas& c)
{
    PrintOrderHeader(c, 4.5);
    PrintOrderFrame(c);
    // An eye that is not chosen leaves its area empty. Its stale OrderSelection members are never
    // painted.
    if (OrderSelection.SolutionsChosen)
        PrintOrderSolutions(c);
    if (OrderSelection.RightChosen)
        PrintLensBlock(c, OrderSelection.RightExam, OrderSelection.RightLens, true);
    if (OrderSelection.LeftChosen)
        PrintLensBlock(c, OrderSelection.LeftExam, OrderSelection.LeftLens, false);
}

// An eye that is not chosen passes, so an order with no eye chosen counts as printable.
bool OrderLensesPrintable()
{
    return (!OrderSelection.RightChosen || ZonesPrintable(OrderSelection.RightLens)) &&
           (!OrderSelection.LeftChosen || ZonesPrintable(OrderSelection.LeftLens));
}

bool PrintOrder(QPagedPaintDevice& device)
{
    // Only a real printer is switched to full-page mode, so that origin 0,0 is the paper corner
    // rather than the corner of the printable area.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0)));
    bool printed = false;
    QPainter painter;
    if (painter.begin(&device)) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Scale in device pixels per millimetre: at 1200 dpi, 1200 / 25.4 gives about 47.24.
        PainterCanvas canvas(painter, device.logicalDpiX() / 25.4);
        PaintOrderPage(canvas);
        // end reports whether the device finished the job, so a printer that fails at submission
        // makes the result false.
        printed = painter.end();
    }
    const OrderSelectionRecord& s = OrderSelection;
    // Filled after painting and independent of its result. Emailed is left for the caller to set
    // before logging.
    FillOrderRecord(OrderRecord, CurrentPatient, s.OrderNotes, s.RightChosen, s.RightExam, s.RightLens,
                    s.LeftChosen, s.LeftExam, s.LeftLens);
    return printed;
}
