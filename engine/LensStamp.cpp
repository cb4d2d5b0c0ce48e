/*
 * Finishing helpers for the rigid lens setters: formatting a design time, clearing a date's time
 * of day, writing a stamp's identity plus fixed rigid defaults into a LensRecord, marking back
 * zones spherical, and marking a lens failed. None keeps state between calls.
 */
#include "engine/LensStamp.h"

#include "common/CheckedMath.h"

std::string DesignTimeText(const Date& when)
{
    return FormatDate(when, "dd mmm yy hh:mm:ss");
}

Date DateOnly(const Date& when)
{
    Date d = when;
    d.hour = 0;
    d.minute = 0;
    d.second = 0;
    return d;
}

void StampRigidLens(LensRecord& lens, const LensStamp& stamp)
{
    lens.design = stamp.name;
    lens.range_name = stamp.name;
    lens.comments = stamp.name;
    lens.design_id = stamp.code;
    lens.supplier = stamp.supplier;
    lens.engrave = stamp.engrave;
    lens.blend_descript = stamp.blendDescript;
    lens.date_fitted = stamp.dateFitted;
    lens.cl_type = "Rigid";
    lens.is_rigid_lens = true;
    lens.edge_rad = 0.06;
    if (stamp.markEdgeRad)
        lens.edge_rad_set = true;
    lens.general_ok = true;
    lens.is_lens_ok = true;
}

void MarkRigidSphericalZones(LensRecord& lens)
{
    BackSurface& bs = lens.back_surface;
    // The zone count is checked before anything is written, so an out-of-range n leaves the lens
    // untouched.
    CheckedIndex(bs.n, 1, 10);
    lens.is_rigid_lens = true;
    for (int i = 1; i <= bs.n; ++i)
        bs.p(i) = 1.0;
}

bool FailLens(LensRecord& lens)
{
    lens.is_lens_ok = false;
    return false;
}
