/*
 * Turns the material windows' typed fields into rigid and soft material records, and asks before a
 * material that stored lenses use is deleted. The rigid reader and the soft add reader check their
 * fields in a fixed order and stop at the first failure, so the record is filled only up to that
 * point. The soft edit reader copies the fields without checks. ConfirmMaterialDelete counts the
 * lenses through the material store and asks only when that count is above zero.
 */
#include "catalogue/MaterialRules.h"

#include "catalogue/MaterialStore.h"
#include "common/FixedText.h"
#include "common/UiServices.h"

#include <cmath>

namespace {

// Multiplies dk_fatt to give dk_cgs: a typed Dk of 100 stores a dk_cgs of 75.006.
constexpr double DkCgsPerFatt = 0.75006;

bool InRange(double v, double low, double high)
{
    // Both ends count, so 1.30 and 1.65 pass the refractive index check; a NaN fails both
    // comparisons and so fails the check.
    return v >= low && v <= high;
}

Date Today()
{
    Date now = Date::Now();
    // Clearing the time keeps only the date, so rigid records written on the same day carry the
    // same lot_start_date.
    now.hour = now.minute = now.second = 0;
    return now;
}

} // namespace

int TintCount(double value)
{
    // NaN and the infinities count as no tints and never reach the cast.
    if (!std::isfinite(value))
        return 0;
    const double n = std::nearbyint(value);
    // Clamped after rounding: 2.5 gives 2, 3.5 gives 4, -1 gives 0 and 12 gives 10.
    return n < 0 ? 0 : n > 10 ? 10 : static_cast<int>(n);
}

RigidField ReadRigidMatForm(const RigidMatFields& fields, RigidMat& material)
{
    material.mat_name = fields.name.empty() ? std::string("NoNameGiven") : fields.name;
    material.supplier = "Supplier";
    // A failure here returns with only mat_name and supplier written; a Dk failure leaves
    // ref_index already set.
    if (!InRange(fields.refIndex, 1.30, 1.65)) {
        ShowMessage("Refractive Index out of range. Use 1.30 to 1.65", "Error: Refractive Index");
        return RigidField::RefIndex;
    }
    material.ref_index = fields.refIndex;
    if (!InRange(fields.dkFatt, 0, 300)) {
        ShowMessage("Permeability (Dk) out of range. Use 0.0 to 300.0", "Error: Permeability value");
        return RigidField::DkFatt;
    }
    material.dk_fatt = fields.dkFatt;
    material.dk_cgs = fields.dkFatt * DkCgsPerFatt;
    material.specific_gravity = 1.1;
    material.water_absorb = 0.5;
    material.hardness = "85";
    material.bsi_class = "Focon";
    material.iso_class = "Focon";
    material.min_tks = 0.15;
    material.lot_start_date = Today();
    material.num_tints = TintCount(fields.numTints);
    // Slots past the count are blanked: numTints 2.6 rounds to 3, so tints 1 to 3 are copied and 4
    // to 10 are cleared, even if text was typed there.
    for (int i = 1; i <= 10; ++i)
        material.Tint(i) = i <= material.num_tints ? fields.tints[static_cast<std::size_t>(i - 1)] : std::string();
    material.comments = fields.comments;
    return RigidField::None;
}

SoftField ReadAddSoftMatForm(const SoftMatFields& fields, SoftMat& material)
{
    material.mat_name = fields.name.empty() ? std::string("NoNameGiven") : fields.name;
    material.supplier = "Supplier";
    struct Check
    {
        double value;
        double low;
        double high;
        const char* text;
        const char* title;
        SoftField field;
        double SoftMat::*member;
    };
    // The checks run in this order: with water 50 and wet index 1.70, the water content is stored
    // and WetRefIndex is returned.
    const Check checks[] = {
        {fields.waterContent, 10, 85, "Water content out of range. Use 10% to 85%", "Error: Water Content",
         SoftField::WaterContent, &SoftMat::water_content},
        {fields.wetRefIndex, 1.30, 1.65, "Wet Refractive Index out of range. Use 1.30 to 1.65",
         "Error: Wet Refractive Index", SoftField::WetRefIndex, &SoftMat::wet_ref_index},
        {fields.linearExp, 1.10, 1.75, "Linear expansion out of range. Use 1.10 to 1.75", "Error: Linear Expansion ",
         SoftField::LinearExp, &SoftMat::linear_exp},
        {fields.radialExp, 1.10, 1.75, "Radial expansion out of range. Use 1.10 to 1.75", "Error: Radial Expansion ",
         SoftField::RadialExp, &SoftMat::radial_exp},
        {fields.dk, 2, 300, "Permeability (Dk) out of range. Use 2.0 to 300.0", "Error: Permeability value",
         SoftField::Dk, &SoftMat::dk},
    };
    for (const Check& c : checks) {
        if (!InRange(c.value, c.low, c.high)) {
            ShowMessage(c.text, c.title);
            return c.field;
        }
        // Each value is written through its member pointer as soon as it passes, and dry_ref_index
        // is set together with the wet index.
        material.*c.member = c.value;
        if (c.field == SoftField::WetRefIndex)
            material.dry_ref_index = 1.51;
    }
    material.light_trans = 98;
    material.tensile_strength = 85;
    material.elongation = "165";
    material.uv_block = fields.uvBlock;
    material.bsi_class = "Filcon";
    material.iso_class = "Filcon";
    material.lot_num = TrimBlanks(fields.lotNum);
    material.lot_start_date = fields.startDate;
    material.min_tks = 0.05;
    material.comments = fields.comments.empty() ? std::string("No comments entered") : TrimBlanks(fields.comments);
    return SoftField::None;
}

void ReadEditSoftMatForm(const SoftMatFields& fields, SoftMat& material)
{
    material.mat_name = fields.name;
    material.supplier = "Supplier";
    material.water_content = fields.waterContent;
    material.wet_ref_index = fields.wetRefIndex;
    material.linear_exp = fields.linearExp;
    material.radial_exp = fields.radialExp;
    material.dk = fields.dk;
    material.dry_ref_index = 1.51;
    material.light_trans = 98;
    material.tensile_strength = 165;
    material.elongation = "135";
    material.bsi_class = "Filcon";
    material.iso_class = "Filcon";
    material.min_tks = 0.05;
    material.uv_block = fields.uvBlock;
    material.lot_num = TrimBlanks(fields.lotNum);
    material.lot_start_date = fields.startDate;
    material.comments = TrimBlanks(fields.comments);
}

bool ConfirmMaterialDelete(int32_t matId, bool rigid, const std::string& name)
{
    int32_t lenses = 0;
    // A failed count refuses the delete; a database failure has then already been reported by the
    // count.
    if (!CountLensesWithMaterial(matId, rigid, lenses))
        return false;
    if (lenses == 0)
        return true;
    // With one lens the text reads "1 stored lens uses the material"; with three, "3 stored lenses
    // use the material".
    const std::string text = std::to_string(lenses) + (lenses == 1 ? " stored lens uses" : " stored lenses use") +
                             " the material " + TrimBlanks(name) +
                             ". Once it is deleted they load with another material or none. Delete it anyway?";
    return Ui().MsgBox(text, "Delete", MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}
