/*
 * Holds the soft-lens design table and the rules that turn a chosen design into a LensRecord,
 * either suggested from the cornea and ocular prescription or written from the fields the user
 * saved. Position 0 is the placeholder with code 0, which SoftDesignPositionOfCode skips, so only
 * codes at positions 1..4 count as soft designs. SuggestSoftLens and SetSoftLensFromFields both
 * finish through StampCommon, which marks the lens soft and stamps it with the time given.
 * OcularRxOfEye works out the ocular prescription directly from the patient record's values for
 * one eye.
 */
#include "fitting/SoftLensRules.h"

#include "common/CheckedMath.h"
#include "common/FixedText.h"
#include "common/PatientRecord.h"
#include "engine/ArcadyneDesign.h"
#include "engine/Prescriptions.h"
#include "engine/StepRounding.h"

#include <algorithm>

namespace {

constexpr SoftDesign Designs[SoftDesignCount] = {
    {"----- Select -----", 0, "", false, false, 0},
    {"Mellowin HD: Asferico de correcion WaveFront", 212, "Clarivue HD", false, false, 14.5},
    {"Mellowin T: Torico", 213, "Clarivue T", true, false, 14.5},
    {"Mellowin+: Multifocal", 231, "Clarivue +", false, true, 14.2},
    {"Mellowin T+: Torico Multifocal", 230, "Clarivue T+", true, true, 14.5},
};

// The spin box cannot hold a cylinder above zero, so one rounded past zero is no cylinder.
double LensCylinder(double c)
{
    const double rounded = RoundUpToStep025(c);
    // A step that rounds above zero stores 0, while zero or any negative step is kept as it is.
    return rounded > 0 ? 0.0 : rounded;
}

void StampCommon(LensRecord& lens, const Date& now)
{
    lens.cl_type = "Soft";
    lens.is_rigid_lens = false;
    lens.edge_rad = 0.06;
    lens.engrave = "None";
    lens.date_fitted = now;
    // The blend description carries the same time as date_fitted, written in the format shown.
    lens.blend_descript = FormatDate(now, "dd mmm yy hh:mm:ss");
}

} // namespace

const SoftDesign& SoftDesignAt(int position)
{
    // An out-of-range position falls back to the placeholder entry rather than failing.
    if (position < 0 || position >= SoftDesignCount)
        return Designs[0];
    return Designs[position];
}

int SoftDesignPositionOfCode(LensDesignCode code)
{
    // The loop starts at 1, so the placeholder's code 0 never matches.
    for (int i = 1; i < SoftDesignCount; ++i)
        if (Designs[i].Code == code)
            return i;
    return -1;
}

int StoredSoftLensPosition(const LensRecord& lens)
{
    // pair_no takes precedence over design_id whenever it names a list position.
    if (lens.pair_no >= 0 && lens.pair_no < SoftDesignCount)
        return lens.pair_no;
    const int byCode = SoftDesignPositionOfCode(lens.design_id);
    return byCode < 0 ? 0 : byCode;
}

bool SuggestSoftLens(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& ocular, int position,
                     double readingAdd, const Date& now)
{
    // Position 0, the placeholder, is rejected along with positions outside the list.
    if (position < 1 || position >= SoftDesignCount)
        return false;
    const SoftDesign& design = Designs[position];
    try {
        SpecRx rx;
        GetOcularRxRecord(ocular, rx);
        const double S = rx.Sph;
        const double C = rx.Cyl;
        BackSurface& bs = lens.back_surface;
        lens.design_id = design.Code;
        bs.n = 1;
        // Worked: a flat r0 of 7.74 rounds to 7.7 and gives a base curve of 8.5.
        bs.r(1) = RoundToStep01(cornea.R0Flat) + 0.8;
        bs.d(1) = design.TotalDiameter;
        if (design.CylAxis) {
            lens.bvp = RoundToStep025(S);
            lens.cyl_power = LensCylinder(C);
            lens.cyl_axis = rx.Axis;
        } else {
            // Spherical equivalent: sphere -3.00 with cylinder -1.00 gives -3.50.
            lens.bvp = RoundToStep025(S + C / 2);
        }
        // Without a lens add, the read_add1 already in the record is left as it was.
        if (design.LensAdd)
            lens.read_add1 = readingAdd;
        bs.bs_ok = true;
        lens.cd = design.LensAdd;
        lens.ptc_ok = true;
        lens.general_ok = true;
        lens.is_lens_ok = true;
        lens.comments = design.Name;
        lens.design = design.Name;
        lens.range_name = design.Name;
        lens.supplier = "Corvia";
        // pair_no records the list position so StoredSoftLensPosition can select this entry again.
        lens.pair_no = position;
        StampCommon(lens, now);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool SetSoftLensFromFields(LensRecord& lens, LensDesignCode code, const SoftLensFields& f, const Date& now)
{
    const int position = SoftDesignPositionOfCode(code);
    if (position < 0)
        return false;
    const SoftDesign& design = Designs[position];
    // The design text falls back to the table name when the user left the field empty.
    const std::string text = f.Design.empty() ? std::string(design.Name) : f.Design;
    lens.design_id = code;
    lens.back_surface.n = 1;
    lens.back_surface.r(1) = f.BaseCurve;
    lens.back_surface.d(1) = f.TotalDiameter;
    lens.bvp = f.Power;
    // For designs without cylinder and axis fields, the record's cylinder and axis are left
    // untouched.
    if (design.CylAxis) {
        // A positive cylinder is stored as 0, and zero or any negative value is stored as entered.
        lens.cyl_power = std::min(f.Cylinder, 0.0);
        lens.cyl_axis = f.Axis;
    }
    if (design.LensAdd)
        lens.read_add1 = f.LensAdd;
    lens.general_ok = true;
    lens.is_lens_ok = true;
    lens.comments = text;
    lens.design = text;
    lens.range_name = text;
    lens.supplier = "Lab";
    StampCommon(lens, now);
    return true;
}

SpecRx OcularRxOfEye(const PatientRecord& p, bool leftEye)
{
    SpecRx out;
    // IsSet is marked before the conversion, whatever values GetOcularRx produces.
    out.IsSet = true;
    if (leftEye)
        GetOcularRx(p.lt_sph_pwr, p.lt_cyl_pwr, p.lt_axis, p.lt_bvd, out.Sph, out.Cyl, out.Axis);
    else
        GetOcularRx(p.rt_sph_pwr, p.rt_cyl_pwr, p.rt_axis, p.rt_bvd, out.Sph, out.Cyl, out.Axis);
    return out;
}
