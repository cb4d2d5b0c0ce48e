/*
 * Turns a LensRecord into the lens page's five texts with fixed number pictures. The design code
 * decides whether the steep radius and power, and a reading addition, are added.
 */
#include "mainwindow/LensSummary.h"

#include "common/FixedText.h"
#include "common/NumberFormat.h"
#include "engine/Prescriptions.h"

namespace {

constexpr const char* LengthPicture = "##0.00 ";
constexpr const char* PowerPicture = " +#0.00 ; -#0.00 ; #0 ";
// Separator between the flat and steep value of a toric back.
constexpr const char* Times = " \xC3\x97 ";

} // namespace

std::string LensMaterialText(const LensRecord& lens)
{
    return lens.rigid_material.mat_name.Trimmed() + " / " + lens.tint.Trimmed();
}

LensSummaryTexts LensSummary(const LensRecord& lens)
{
    const BackSurface& bs = lens.back_surface;
    const int code = lens.design_id;
    const bool toric = code == 72 || code == 403 || code == 404 || code == 411;
    const bool varifocal = code == 410 || code == 411;
    LensSummaryTexts t;
    t.Material = TrimBlanks(LensMaterialText(lens));
    t.Design = lens.design.Trimmed();
    t.BOZR = Format(bs.r(1), LengthPicture);
    // The diameter of the last zone, bs.n; a zone count outside 1..10 leaves it empty.
    t.TD = bs.n >= 1 && bs.n <= 10 ? Format(bs.d(bs.n), LengthPicture) : std::string();
    t.BVP = Format(lens.bvp, PowerPicture);
    if (toric) {
        // Code 411 is both toric and varifocal, so it gets the steep values and then the addition.
        t.BOZR += Times + Format(bs.r_steep(1), LengthPicture);
        t.BVP += Times + Format(SteepPowerToMake(lens), PowerPicture);
    }
    if (varifocal)
        t.BVP += "Add" + Format(lens.read_add1 + 0.5, PowerPicture);
    return t;
}
