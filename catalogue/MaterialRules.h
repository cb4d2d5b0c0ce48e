#pragma once

#include "common/Date.h"
#include "common/RigidMat.h"
#include "common/SoftMat.h"

#include <array>
#include <cstdint>
#include <string>

// What the material windows read from their fields and check, apart from the windows.
// A failed check shows its message and names the field that gets the focus.

// The rigid material windows' fields, as typed.
struct RigidMatFields
{
    std::string name;
    double refIndex = 0;
    double dkFatt = 0;
    double numTints = 0;
    std::array<std::string, 10> tints;
    std::string comments;
};

enum class RigidField { None, RefIndex, DkFatt };

// The tint count a field's value stands for: rounded half to even, 0 to 10.
int TintCount(double value);

// Fills `material` from the fields with the fixed values both rigid windows write
// (dk_cgs = dk_fatt x 0.75006, today's date); mat_id and lot_num are left alone.
// Refractive index 1.30 to 1.65 and Dk 0 to 300 (ends included); on a failed check its
// message is shown and its field returned, the record then part filled.
RigidField ReadRigidMatForm(const RigidMatFields& fields, RigidMat& material);

// The soft material windows' fields.
struct SoftMatFields
{
    std::string name;
    double waterContent = 0;
    double wetRefIndex = 0;
    double dk = 0;
    double linearExp = 0;
    double radialExp = 0;
    bool uvBlock = false;
    std::string lotNum;
    Date startDate;
    std::string comments;
};

enum class SoftField { None, WaterContent, WetRefIndex, LinearExp, RadialExp, Dk };

// The add window's reading: water 10 to 85 %, wet index 1.30 to 1.65, expansions 1.10 to
// 1.75, Dk 2 to 300, then its fixed values ("NoNameGiven", "No comments entered" for empty
// boxes). On a failed check its message is shown and its field returned.
SoftField ReadAddSoftMatForm(const SoftMatFields& fields, SoftMat& material);
// The edit window's reading: no checks, its own fixed values, empty boxes stored blank.
void ReadEditSoftMatForm(const SoftMatFields& fields, SoftMat& material);

// Before a material is deleted: when stored lenses use it, asks whether to delete it anyway,
// naming how many. True when there are none or the user answers Yes; False when the answer
// is No or the lenses could not be counted.
bool ConfirmMaterialDelete(int32_t matId, bool rigid, const std::string& name);
