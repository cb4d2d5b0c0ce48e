/*
 * Turns spectacle prescriptions into ocular ones and splits the cylinder of a back-toric rigid
 * lens. Vertex correction followed by minus-cylinder transposition gives the ocular Rx.
 * SetToricPowerSplit calls GetOcularRxRecord, SetSteepMeridianBVP and CalcInducedCyl in that order
 * and stores the cylinders. For types 2 and 3 it also shifts bvp_steep and rebuilds the steep
 * front surface through CalcSteepFrontSurface. SetOcularRxFromPatient writes the shared OcularRx
 * working state.
 */
#include "engine/Prescriptions.h"

#include "common/CheckedMath.h"
#include "common/WorkingState.h"
#include "engine/LensGeometry.h"
#include "engine/SagPrimitives.h"
#include "engine/StepRounding.h"

#include <cmath>

bool TransposeToMinusCyl(double sph, double cyl, double axis, double& outSph, double& outCyl, double& outAxis)
{
    try {
        if (cyl > 0) {
            outSph = Checked(sph + cyl);
            outCyl = -cyl;
            // Example: sph -2.00, cyl +1.00, axis 180 gives -1.00 / -1.00 x 90; the same with axis
            // 90 gives axis 180.
            outAxis = axis > 90 ? axis - 90 : axis + 90;
        } else {
            outSph = sph;
            outCyl = cyl;
            outAxis = axis;
        }
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool GetOcularRx(double sph, double cyl, double axis, double bvd, double& outSph, double& outCyl,
                 double& outAxis)
{
    double S = 0;
    double C = 0;
    VertexCorrectRx(sph, cyl, bvd, S, C);
    return TransposeToMinusCyl(S, C, axis, outSph, outCyl, outAxis);
}

bool GetOcularRxRecord(const SpecRx& in, SpecRx& out)
{
    const SpecRx rx = in;
    double S = 0;
    double C = 0;
    if (VertexCorrectRx(rx.Sph, rx.Cyl, rx.BVD, S, C)) {
        TransposeToMinusCyl(S, C, rx.Axis, out.Sph, out.Cyl, out.Axis);
    } else {
        out.Sph = 0;
        out.Cyl = 0;
        out.Axis = 0;
    }
    out.BVD = 0;
    out.IsSet = true;
    return true;
}

namespace {

// |1/r(1) - 1/r_steep(1)|: the back toricity in reciprocal millimetres.
double BackToricity(const LensRecord& lens)
{
    const BackSurface& bs = lens.back_surface;
    return std::fabs(CheckedDiv(1, bs.r(1)) - CheckedDiv(1, bs.r_steep(1)));
}

} // namespace

double SteepPowerToMake(const LensRecord& lens)
{
    return RoundToStep025(lens.bvp_steep);
}

bool SetSteepMeridianBVP(LensRecord& lens)
{
    if (!lens.is_lens_ok)
        return false;
    try {
        // Example: nm 1.49 gives a = 490; r(1) 7.80 and r_steep(1) 7.50 give 0.005128 per mm, so b
        // is about 2.51 D. A bvp of -3.00 then becomes a bvp_steep of -5.51, which
        // SteepPowerToMake rounds to -5.50.
        double a = (lens.rigid_material.ref_index - 1) * 1000;
        double b = Checked(BackToricity(lens) * std::fabs(a));
        lens.bvp_steep = lens.bvp - b;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool CalcInducedCyl(LensRecord& lens)
{
    if (!lens.is_lens_ok || !lens.is_rigid_lens)
        return false;
    try {
        // The same toricity, weighted by nm - 1.336 instead of nm - 1: for nm 1.49 and the radii
        // above, 154 times 0.005128 gives about 0.79 D.
        double a = (lens.rigid_material.ref_index - 1) * 1000 - 336;
        lens.add_at = Checked(BackToricity(lens) * std::fabs(a));
        lens.cd = true;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool SetToricPowerSplit(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx, ToricPowerSplit& t,
                        int32_t type)
{
    if (!lens.is_lens_ok || !cornea.IsSet || !rx.IsSet)
        return false;
    try {
        SpecRx o;
        GetOcularRxRecord(rx, o);
        // For a lens that is not rigid, CalcInducedCyl changes nothing, so InducedCyl below takes
        // whatever add_at already held.
        SetSteepMeridianBVP(lens);
        CalcInducedCyl(lens);

        // 337.5 / R is the keratometric power. Flat 7.80 and steep 7.60 give 43.27 - 44.41 = -1.14
        // D, so the corneal cylinder comes out negative.
        double cornealCyl = CheckedDiv(337.5, cornea.R0Flat) - CheckedDiv(337.5, cornea.R0Steep);
        t.CornealCyl = cornealCyl;
        t.OcularCyl = o.Cyl;
        t.CornealLessOcularCyl = t.CornealCyl - t.OcularCyl;
        t.InducedCyl = -lens.add_at;
        t.TotalCyl = t.InducedCyl + t.CornealLessOcularCyl;
        t.IsSet = true;

        lens.toric_type = type;
        lens.read_add2 = t.OcularCyl;
        lens.read_add3 = t.CornealCyl;
        lens.read_add4 = t.CornealLessOcularCyl;
        lens.read_add5 = t.TotalCyl;

        // Type 2 adds add_at back, since InducedCyl is its negative; type 3 subtracts the total.
        // ta_steep(2) is copied first because CalcSteepFrontSurface reads ta_steep(2..nf).
        if (type == 2 || type == 3) {
            if (type == 2)
                lens.bvp_steep = lens.bvp_steep - t.InducedCyl;
            else
                lens.bvp_steep = lens.bvp_steep - t.TotalCyl;
            lens.front_surface.ta_steep(2) = lens.front_surface.ta(2);
            CalcSteepFrontSurface(lens);
        }
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

void CalcSteepFrontSurface(LensRecord& lens)
{
    const BackSurface& bs = lens.back_surface;
    FrontSurface& fs = lens.front_surface;
    // Zeroing first leaves no stale radii beyond nf.
    for (int i = 1; i <= 5; ++i) {
        fs.ra_steep(i) = 0;
        fs.ca(i) = 0;
    }
    fs.ra_steep(1) = FrontOpticZoneRadius(lens, bs.r_steep(1), lens.bvp_steep);

    // The steep meridian's back: steep radii with the flat meridian's shape factors and diameters.
    ZoneTable steep;
    steep.count = static_cast<int16_t>(bs.n);
    steep.r = bs.r_steep;
    steep.p = bs.p;
    steep.d = bs.d;

    const int nf = fs.nf;
    // ta_steep(1) is back sag plus centre thickness minus front sag at da(1), the thickness at the
    // first front junction.
    if (nf > 1)
        fs.ta_steep(1) =
            Checked(ConicMultiCurveSag(fs.da(1), steep) + lens.tc - SphereSag(fs.ra_steep(1), fs.da(1)));
    // A single peripheral front zone runs from da(1) to the back's last diameter; h is the height
    // the sphere must span between those two semi-chords.
    if (nf == 2) {
        double h = ConicMultiCurveSag(bs.d(bs.n), steep) + lens.tc - fs.ta_steep(2) -
                   SphereSag(fs.ra_steep(1), fs.da(1));
        fs.ra_steep(2) = SphereThroughJunctions(fs.da(1) / 2, bs.d(bs.n) / 2, h);
    }
    if (nf > 2) {
        for (int i = 2; i <= nf; ++i) {
            double h = ConicMultiCurveSag(fs.da(i), steep) + lens.tc - fs.ta_steep(i) -
                       MultiCurveSag(fs.da(i - 1), nf, fs.ra_steep, fs.da);
            fs.ra_steep(i) = SphereThroughJunctions(fs.da(i - 1) / 2, fs.da(i) / 2, h);
        }
    }
    lens.is_lens_ok = true;
    fs.fs_ok = true;
}

void SetOcularRxFromPatient(const PatientRecord& p)
{
    // Each eye goes through its own vertex distance, right first.
    GetOcularRx(p.rt_sph_pwr, p.rt_cyl_pwr, p.rt_axis, p.rt_bvd, OcularRx.Right.Sph, OcularRx.Right.Cyl,
                OcularRx.Right.Axis);
    GetOcularRx(p.lt_sph_pwr, p.lt_cyl_pwr, p.lt_axis, p.lt_bvd, OcularRx.Left.Sph, OcularRx.Left.Cyl,
                OcularRx.Left.Axis);
}
