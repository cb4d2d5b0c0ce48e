#pragma once

#include "common/Date.h"
#include "common/LensRecord.h"

#include <string_view>

// The finish every rigid setter gives its lens: design texts, supplier, engraving, the
// fitting time in blend_descript (after the given prefix), edge radius 0.06 and the
// rigid, general and lens-set flags. Texts in comments and back_design are the caller's.
inline void StampRigidLens(LensRecord& lens, std::string_view design, LensDesignCode code, std::string_view engrave,
                           std::string_view supplier, std::string_view blendPrefix = {})
{
    const Date now = Date::Now();
    lens.edge_rad_set = true;
    lens.edge_rad = 0.06;
    lens.date_fitted = now;
    lens.design_id = code;
    std::string text(blendPrefix);
    text += FormatDate(now, "dd mmm yy hh:mm:ss");
    lens.blend_descript = text;
    lens.design = design;
    lens.range_name = design;
    lens.engrave = engrave;
    lens.supplier = supplier;
    lens.general_ok = true;
    lens.is_rigid_lens = true;
    lens.is_lens_ok = true;
    lens.cl_type = "Rigid";
}
