/*
 * Draws the design-specific part of one eye's order block onto an OrderCanvas, in millimetres from
 * the page corner. PrintDesignBlock picks a printer by the lens's design code. The grid printers
 * share GridPart, which draws headings, a five-row grid of boxes and the back-surface zone values.
 * The label printers share LabelBlock, which writes base curve, diameter, power and an optional
 * add line. Every printer first calls StartBlock, so each leaves the canvas at 10 points regular,
 * and places its rows relative to BlockY0 for the chosen eye.
 */
#include "orders/DesignBlocks.h"

#include "common/NumberFormat.h"
#include "engine/Prescriptions.h"
#include "orders/OrderCanvas.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Signed = " +#0.00; -#0.00; #0";
constexpr std::string_view Plain = "##0.00";
// Separator between two meridian values, such as a flat and a steep base curve, built around the
// multiplication sign.
const QString Times = QStringLiteral(" \u00D7 ");

// Formats a value with a NumberFormat picture and converts the result to a QString for the canvas.
QString F(double value, std::string_view picture)
{
    return QString::fromStdString(Format(value, picture));
}

// The right eye's block starts at 97 mm and the left's 117 mm lower, at 214 mm.
double BlockY0(bool right)
{
    return right ? 97.0 : 214.0;
}

// Zones 1 to n that the tables hold.
int ZoneCount(const LensRecord& lens)
{
    // A negative count gives no rows and a count of 12 gives 10, so r(i) and d(i) are only read
    // for i in 1..10.
    return std::clamp(lens.back_surface.n, 0, 10);
}

// The diameter of the last zone n is the overall diameter; a count outside 1..10 prints 0.
double TotalDiameter(const LensRecord& lens)
{
    const int n = lens.back_surface.n;
    return (n >= 1 && n <= 10) ? lens.back_surface.d(n) : 0.0;
}

// Resets the font each block relies on, since the canvas's font state carries over from earlier
// drawing.
void StartBlock(OrderCanvas& c)
{
    c.SetFontSize(10);
    c.SetBold(false);
}

void Heading(OrderCanvas& c, double column, double y, const QString& text)
{
    // Centres the text over a 20 mm column: an 8 mm wide heading at column 50 starts at 56.
    c.Text(column + (20.0 - c.TextWidth(text)) / 2.0, y, text);
}

// Right-aligned at edge e; returns where the text starts.
double RightAt(OrderCanvas& c, double e, double y, const QString& text)
{
    // The text's right edge lands on e: a 10 mm wide value at e = 68 starts at 58.
    const double x = e - c.TextWidth(text);
    c.Text(x, y, text);
    return x;
}

void Box(OrderCanvas& c, double x, double y, double width)
{
    // Every cell is 7 mm high, the same as the 7 mm row pitch, so stacked boxes share their edges.
    DrawRowBox(c, x, y, width, 7);
}

// The grid family: headings, a 5-row grid of 2 or 3 columns and the zone values.
struct GridLayout
{
    // Column headings from left to right; the third is unused when columns is 2.
    QString headings[3];
    int columns;            // 2 or 3
    bool steepColumn;       // the middle column holds r_steep
};

void GridPart(OrderCanvas& c, const LensRecord& lens, double y0, const GridLayout& g)
{
    // Columns start at 50, 72 and 94 mm and are 20 mm wide; values are right-aligned at 68, 90 and
    // 112, 2 mm inside each right edge.
    const double columnX[] = {50, 72, 94};
    c.Text(20, y0 - 6, QStringLiteral("Back surface"));
    for (int k = 0; k < g.columns; ++k)
        Heading(c, columnX[k], y0 - 6, g.headings[k]);
    // Five boxes per column are drawn whatever the zone count.
    for (int row = 0; row < 5; ++row)
        for (int k = 0; k < g.columns; ++k)
            Box(c, columnX[k], y0 + 7 * row, 20);
    const BackSurface& b = lens.back_surface;
    for (int i = 1; i <= ZoneCount(lens); ++i) {
        // Zone i sits 1 mm below its box's reference line: zone 1 at y0 + 1, zone 3 at y0 + 15.
        const double y = y0 + 1 + 7 * (i - 1);
        RightAt(c, 68, y, F(b.r(i), Plain));
        // With a steep column, radius, steep radius and diameter fill three columns; otherwise
        // radius and diameter fill two.
        if (g.steepColumn) {
            RightAt(c, 90, y, F(b.r_steep(i), Plain));
            RightAt(c, 112, y, F(b.d(i), Plain));
        } else {
            RightAt(c, 90, y, F(b.d(i), Plain));
        }
    }
}

void ThicknessAndEngraving(OrderCanvas& c, const LensRecord& lens, double y0)
{
    // Thickness and engraving share the row at y0 + 45, inside the boxes the grid printers draw at
    // y0 + 44.
    c.Text(20, y0 + 45, QStringLiteral("tc:"));
    RightAt(c, 68, y0 + 45, F(lens.tc, Plain));
    c.Text(72, y0 + 45, QStringLiteral("Engrave:"));
    c.Text(95, y0 + 45, QString::fromStdString(lens.engrave.Trimmed()));
}

// The Velora family: base curve, diameter, power, an optional reading-add line and note.
enum class AddLine { Never, WhenBlended, Always };

// When toric is set, base curve and power print as flat × steep pairs, with their right edges
// moved out to 73.8 and 75.6 mm to fit the longer text.
void LabelBlock(OrderCanvas& c, const LensRecord& lens, bool right, bool toric, AddLine addLine)
{
    StartBlock(c);
    const double y0 = BlockY0(right);
    const BackSurface& b = lens.back_surface;
    c.Text(20, y0 + 1, QStringLiteral("Base curve:"));
    if (toric)
        RightAt(c, 73.8, y0 + 1, F(b.r(1), Plain) + Times + F(b.r_steep(1), Plain));
    else
        RightAt(c, 63, y0 + 1, F(b.r(1), Plain));
    c.Text(20, y0 + 8, QStringLiteral("Diameter:"));
    RightAt(c, 63, y0 + 8, F(TotalDiameter(lens), Plain));
    c.Text(20, y0 + 15, QStringLiteral("Power:"));
    if (toric)
        RightAt(c, 75.6, y0 + 15, F(lens.bvp, Signed) + Times + F(SteepPowerToMake(lens), Plain));
    else
        RightAt(c, 63, y0 + 15, F(lens.bvp, Signed));
    // Always prints the add, WhenBlended prints it only when the front surface has a blended
    // junction, and Never does not print it.
    const bool printAdd = addLine == AddLine::Always ||
                          (addLine == AddLine::WhenBlended && lens.front_surface.blended_junction);
    if (printAdd) {
        // The Always case prints the stored add raised by 0.50: a read_add1 of 2.00 prints 2.50,
        // as the note below states.
        const double add = addLine == AddLine::Always ? lens.read_add1 + 0.50 : lens.read_add1;
        c.Text(20, y0 + 22, QStringLiteral("VELORA VARIFOCAL: Reading add = "));
        RightAt(c, 89, y0 + 22, F(add, Signed));
    }
    if (addLine == AddLine::Always)
        c.Text(20, y0 + 29,
               QStringLiteral("NOTE: Velora Varifocal lens is supplied with reading add adjusted by +0.50D."));
}

} // namespace

bool IsSoftOrderCode(LensDesignCode code)
{
    // These are the same four codes that PrintDesignBlock sends to PrintSoftLensBlock.
    return code == 212 || code == 213 || code == 230 || code == 231;
}

void DrawRowBox(OrderCanvas& c, double x, double y, double width, double height)
{
    // The top sits 15% of the height above y so that text written at y + 1 falls inside: with
    // height 7 the box runs from y - 1.05 to y + 5.95.
    const double top = y - 0.15 * height;
    const double bottom = top + height;
    const double right = x + width;
    c.Line(x, top, right, top);
    c.Line(right, top, right, bottom);
    c.Line(right, bottom, x, bottom);
    c.Line(x, top, x, bottom);
}

void PrintMultiCurveBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    StartBlock(c);
    const double y0 = BlockY0(right);
    GridPart(c, lens, y0, {{QStringLiteral("Rad"), QStringLiteral("Diam"), {}}, 2, false});
    // Boxes for the F'v row and for the two cells of the thickness row.
    Box(c, 50, y0 + 37, 20);
    Box(c, 50, y0 + 44, 20);
    Box(c, 94, y0 + 44, 20);
    c.Text(20, y0 + 38, QStringLiteral("F'v:"));
    RightAt(c, 68, y0 + 38, F(lens.bvp, Signed));
    // Design 406 prints no thickness, though its thickness box has already been drawn.
    if (lens.design_id == 406)
        return;
    c.Text(20, y0 + 45, QStringLiteral("tc:"));
    RightAt(c, 68, y0 + 45, F(lens.tc, Plain));
}

void PrintToricPowerBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    StartBlock(c);
    const double y0 = BlockY0(right);
    GridPart(c, lens, y0, {{QStringLiteral("Rad"), QStringLiteral("Diam"), {}}, 2, false});
    // One 42 mm box spans two columns to hold sphere, cylinder and axis on one line.
    Box(c, 50, y0 + 37, 42);
    Box(c, 50, y0 + 44, 20);
    Box(c, 94, y0 + 44, 20);
    c.Text(20, y0 + 38, QStringLiteral("F'v:"));
    // Prints sphere / cylinder × axis, with the axis as a whole number, right-aligned at 88 inside
    // the wide box.
    RightAt(c, 88, y0 + 38,
            F(lens.bvp, Signed) + QStringLiteral(" / ") + F(lens.cyl_power, Signed) + Times +
                F(lens.cyl_axis, "##0"));
    ThicknessAndEngraving(c, lens, y0);
}

void PrintCustomToricBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    StartBlock(c);
    const double y0 = BlockY0(right);
    GridPart(c, lens, y0, {{QStringLiteral("Flat"), QStringLiteral("Steep"), QStringLiteral("Diam")}, 3, true});
    Box(c, 50, y0 + 37, 20);
    // A second F'v box under the Steep column holds the steep meridian's power from
    // SteepPowerToMake.
    Box(c, 72, y0 + 37, 20);
    Box(c, 50, y0 + 44, 20);
    Box(c, 94, y0 + 44, 20);
    c.Text(20, y0 + 38, QStringLiteral("F'v:"));
    RightAt(c, 68, y0 + 38, F(lens.bvp, Signed));
    RightAt(c, 88, y0 + 38, F(SteepPowerToMake(lens), Signed));
    ThicknessAndEngraving(c, lens, y0);
}

void PrintOrthoBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    StartBlock(c);
    const double y0 = BlockY0(right);
    // Uses radius, steep radius and diameter columns; only back vertex power is written below
    // them, though the thickness row's boxes are drawn.
    GridPart(c, lens, y0, {{QStringLiteral("RF"), QStringLiteral("RS"), QStringLiteral("Diam")}, 3, true});
    Box(c, 50, y0 + 37, 20);
    Box(c, 50, y0 + 44, 20);
    Box(c, 94, y0 + 44, 20);
    c.Text(20, y0 + 38, QStringLiteral("F'v:"));
    RightAt(c, 68, y0 + 38, F(lens.bvp, Signed));
}

void PrintOrthoFittingBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    StartBlock(c);
    const double y0 = BlockY0(right);
    // This block has no grid: one radius and diameter row, then fitting, power and thickness rows
    // placed closer together than in the grid family.
    c.Text(20, y0 - 6, QStringLiteral("Back surface"));
    Heading(c, 50, y0 - 6, QStringLiteral("Rad"));
    Heading(c, 72, y0 - 6, QStringLiteral("Diam"));
    Box(c, 50, y0, 20);
    Box(c, 72, y0, 20);
    Box(c, 50, y0 + 7, 20);
    Box(c, 50, y0 + 16, 20);
    Box(c, 50, y0 + 23, 20);
    Box(c, 94, y0 + 23, 20);
    // Prints only zone 1's radius, but the overall diameter of the last zone.
    RightAt(c, 68, y0 + 1, F(lens.back_surface.r(1), Plain));
    RightAt(c, 90, y0 + 1, F(TotalDiameter(lens), Plain));
    QString fitting = QStringLiteral("Standard");
    // Back design ids 1, 2, -1 and -2 print as Flat 1, Flat 2, Steep 1 and Steep 2; any other id
    // prints Standard.
    switch (lens.back_surface.back_design_id) {
    case 1: fitting = QStringLiteral("Flat 1"); break;
    case 2: fitting = QStringLiteral("Flat 2"); break;
    case -1: fitting = QStringLiteral("Steep 1"); break;
    case -2: fitting = QStringLiteral("Steep 2"); break;
    default: break;
    }
    c.Text(20, y0 + 8, QStringLiteral("Fitting:"));
    RightAt(c, 68, y0 + 8, fitting);
    c.Text(20, y0 + 17, QStringLiteral("F'v:"));
    RightAt(c, 68, y0 + 17, F(lens.bvp, Signed));
    c.Text(20, y0 + 24, QStringLiteral("tc:"));
    RightAt(c, 68, y0 + 24, F(lens.tc, Plain));
    c.Text(72, y0 + 24, QStringLiteral("Engrave:"));
    c.Text(95, y0 + 24, QString::fromStdString(lens.engrave.Trimmed()));
}

void PrintSoftLensBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    StartBlock(c);
    const double y0 = BlockY0(right);
    // This block has no Back surface caption and no grid: one radius and diameter row, then two 64
    // mm wide rows for power and add.
    Heading(c, 50, y0 - 6, QStringLiteral("Rad"));
    Heading(c, 72, y0 - 6, QStringLiteral("Diam"));
    Box(c, 50, y0, 20);
    Box(c, 72, y0, 20);
    Box(c, 50, y0 + 9, 64);
    Box(c, 50, y0 + 18, 64);
    // xr, where the radius text begins, is the left edge for the power and add texts below it.
    const double xr = RightAt(c, 68, y0 + 1, F(lens.back_surface.r(1), Plain));
    // Prints zone 1's diameter rather than the last zone's.
    RightAt(c, 90, y0 + 1, F(lens.back_surface.d(1), Plain));
    c.Text(20, y0 + 10, QStringLiteral("F'v:"));
    c.Text(20, y0 + 19, QStringLiteral("Reading add:"));
    const QString sphere = F(lens.bvp, Signed);
    const QString toric = sphere + QStringLiteral(" / ") + F(lens.cyl_power, Signed) + QStringLiteral(" x ") +
                          F(lens.cyl_axis, "##0 ");
    // Codes 213 and 230 print sphere / cylinder x axis, while 212 and 231 print sphere only; codes
    // 230 and 231 also print the reading add.
    const bool hasCyl = lens.design_id == 213 || lens.design_id == 230;
    c.Text(xr, y0 + 10, hasCyl ? toric : sphere);
    if (lens.design_id == 230 || lens.design_id == 231)
        c.Text(xr, y0 + 19, F(lens.read_add1, Signed));
}

void PrintVeloraBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    // Code 403 prints as toric and 400 as spherical.
    LabelBlock(c, lens, right, lens.design_id == 403, AddLine::WhenBlended);
}

void PrintVeloraUltraBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    // Code 404 prints as toric and 401 as spherical.
    LabelBlock(c, lens, right, lens.design_id == 404, AddLine::WhenBlended);
}

void PrintVeloraVarifocalBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    // Code 411 prints as toric and 410 as spherical; the add is always printed with its +0.50
    // note.
    LabelBlock(c, lens, right, lens.design_id == 411, AddLine::Always);
}

void PrintNimbraBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    // Never prints as toric and has no add line.
    LabelBlock(c, lens, right, false, AddLine::Never);
}

void PrintDesignBlock(OrderCanvas& c, const LensRecord& lens, bool right)
{
    // A code without a case draws nothing and leaves the font untouched.
    switch (lens.design_id) {
    case 70: case 203: case 205: case 220: case 406: case 407: PrintMultiCurveBlock(c, lens, right); break;
    case 72: PrintCustomToricBlock(c, lens, right); break;
    case 73: PrintToricPowerBlock(c, lens, right); break;
    case 206: case 221: case 409: PrintOrthoBlock(c, lens, right); break;
    case 212: case 213: case 230: case 231: PrintSoftLensBlock(c, lens, right); break;
    case 302: PrintOrthoFittingBlock(c, lens, right); break;
    case 400: case 403: PrintVeloraBlock(c, lens, right); break;
    case 401: case 404: PrintVeloraUltraBlock(c, lens, right); break;
    case 402: PrintNimbraBlock(c, lens, right); break;
    case 410: case 411: PrintVeloraVarifocalBlock(c, lens, right); break;
    default: break;
    }
}
