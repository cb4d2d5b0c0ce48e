#pragma once

#include "common/Date.h"
#include "common/FixedText.h"
#include "common/OneBasedArray.h"

#include <cstdint>
#include <string>
#include <type_traits>

// One row of table Rigid_mat, member for member; embedded whole in every lens.
struct RigidMat
{
    int32_t mat_id = 0;
    FixedText<50> mat_name;
    FixedText<50> supplier;
    double ref_index = 0;        // refractive index, e.g. 1.47; 0 for a material never set
    double dk_cgs = 0;
    double dk_fatt = 0;
    double specific_gravity = 0;
    double water_absorb = 0;
    FixedText<50> hardness;
    FixedText<50> bsi_class;
    FixedText<50> iso_class;
    FixedText<25> lot_num;
    Date lot_start_date;
    double min_tks = 0;          // mm
    int32_t num_tints = 0;       // 0..10
    FixedText<25> tint1;
    FixedText<25> tint2;
    FixedText<25> tint3;
    FixedText<25> tint4;
    FixedText<25> tint5;
    FixedText<25> tint6;
    FixedText<25> tint7;
    FixedText<25> tint8;
    FixedText<25> tint9;
    FixedText<25> tint10;
    FixedText<255> comments;

    // tint1..tint10 by number; an index outside 1..10 raises ArithError.
    FixedText<25>& Tint(int i);
    const FixedText<25>& Tint(int i) const;
};

static_assert(std::is_trivially_copyable_v<RigidMat>);

// The short rigid entry of the material list: tint(i) for i <= num_tints holds the trimmed
// tint name, the others are empty.
struct RigidMatSimple
{
    int32_t mat_id = 0;
    FixedText<50> mat_name;
    int32_t num_tints = 0;
    OneBasedArray<std::string, 10> tint;
    double ref_index = 0;
    double dk_cgs = 0;
    double dk_fatt = 0;
};

// Entries numbered from 1 in the order the table delivers its rows.
using RigidMatListType = OneBasedList<RigidMatSimple>;

inline FixedText<25>& RigidMat::Tint(int i)
{
    FixedText<25>* tints[] = {&tint1, &tint2, &tint3, &tint4, &tint5,
                              &tint6, &tint7, &tint8, &tint9, &tint10};
    return *tints[CheckedIndex(i, 1, 10) - 1];
}

inline const FixedText<25>& RigidMat::Tint(int i) const
{
    return const_cast<RigidMat*>(this)->Tint(i);
}
