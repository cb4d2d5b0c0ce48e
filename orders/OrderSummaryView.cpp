/*
 * Builds the texts and step navigation of the order viewer from logged OrderLogRecord values. Both
 * text functions join their lines with CR LF and leave no line end after the last line.
 */
#include "orders/OrderSummaryView.h"

#include "common/FixedText.h"
#include "common/NumberFormat.h"

#include <algorithm>

namespace {

std::string N(double v)
{
    return Format(v, "##0.00");
}

} // namespace

std::string ShowOrderText(const OrderLogRecord& o)
{
    // The blank between the two names is added only when a first name exists, so a missing first
    // name does not leave a leading space.
    const std::string first = TrimBlanks(o.FirstName);
    return "Date:\t" + FormatDate(o.OrderDate, "dd-mmm-yy") + "\r\nPatient:\t" + first +
           (first.empty() ? "" : " ") + TrimBlanks(o.LastName) + "\r\nType:\t" +
           (o.Emailed ? "Emailed" : "Printed") + "\r\n";
}

std::string ShowOrderEye(const OrderEyeSummary& e)
{
    if (!e.Ordered)
        return {};
    constexpr std::string_view Rx = " +#0.00 ; -#0.00 ; #0 ";
    std::string bozr = N(e.BOZR);
    // The steep radius is added only when it is positive, giving "flat x steep".
    if (e.BOZRSteep > 0)
        bozr += " x " + N(e.BOZRSteep);
    // The empty entries become blank lines around the "Back surface:" heading.
    const std::string lines[] = {
        "Instrument:\t" + TrimBlanks(e.Instrument),
        "Exam Date:\t" + FormatDate(e.ExamDate, "dd-mmm-yy"),
        "Patient Rx:\t" + Format(e.RxSphere, Rx) + " / " + Format(e.RxCylinder, Rx) + " x " + Format(e.RxAxis, "##0 "),
        "BVD:\t\t" + N(e.RxBVD),
        "Keratometry:\t" + N(e.K1) + " x " + N(e.K2),
        "Material:\t\t" + e.Material.Trimmed(),
        "Tint:\t\t" + e.Tint.Trimmed(),
        "Design:\t\t" + e.Design.Trimmed(),
        "",
        "Back surface:",
        "",
        "BOZR:\t\t" + bozr,
        "BOZD:\t\t" + N(e.BOZD),
        "Diam:\t\t" + N(e.TotalDiameter),
        "AEL:\t\t" + N(e.AEL),
        "F'v:\t\t" + Format(e.BackVertexPower, " +#0.00; -#0.00; #0"),
        "tc:\t\t" + N(e.CentreThickness),
        "Engrave:\t\t" + e.Engraving.Trimmed()};
    std::string out = lines[0];
    for (std::size_t i = 1; i < std::size(lines); ++i)
        out += "\r\n" + lines[i];
    return out;
}

int StepOrder(int shown, int count, int button)
{
    static constexpr int Steps[] = {-10, -1, 1, 10};
    // A button outside 0 to 3 is clamped: 7 acts as ">>" and -2 acts as "<<".
    int n = shown + Steps[std::clamp(button, 0, 3)];
    // Worked example with count 12: from 4, "<<" gives -6, raised to 1; from 8, ">>" gives 18,
    // lowered to 12. With count 0 the second test turns 1 into 0.
    if (n <= 0)
        n = 1;
    if (n > count)
        n = count;
    return n;
}
