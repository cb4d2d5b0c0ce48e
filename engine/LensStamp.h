#pragma once

#include "common/Date.h"
#include "common/LensRecord.h"

#include <string>
#include <string_view>

// The finishing steps the rigid design setters share.

// A design time as lenses keep it in blend_descript: "dd mmm yy hh:mm:ss".
std::string DesignTimeText(const Date& when);

// The day of when, time of day cleared.
Date DateOnly(const Date& when);

// What a setter writes when it finishes a rigid lens.
struct LensStamp
{
    LensDesignCode code = 0;
    std::string_view name;          // design, range_name and comments
    std::string_view supplier;
    std::string_view engrave;
    std::string blendDescript;
    Date dateFitted;
    bool markEdgeRad = true;        // also set edge_rad_set
};

// Writes the stamp with edge_rad 0.06, cl_type "Rigid", and is_rigid_lens, general_ok and
// is_lens_ok true.
void StampRigidLens(LensRecord& lens, const LensStamp& stamp);

// Marks the lens rigid and its back zones p(1..n) spherical, so that a front surface is
// worked out with the rigid material's index on the zones the lens is made with. Raises
// ArithError for a zone count outside 1..10.
void MarkRigidSphericalZones(LensRecord& lens);

// Ends a failed setter: the partly written lens no longer counts as set. Returns false.
bool FailLens(LensRecord& lens);
