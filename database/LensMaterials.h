#pragma once

#include "common/RigidMat.h"
#include "common/SoftMat.h"

#include <cstdint>
#include <string>

// The material finders a lens load needs of the material catalogue. The built-in one
// reads Rigid_mat and soft_mat on the open connection; the catalogue may register its own.
class LensMaterialFinder
{
public:
    virtual ~LensMaterialFinder() = default;
    // Fills the whole record from the row with that mat_id; false, record untouched, when none.
    virtual bool DBFindRigidMatByID(int32_t matId, RigidMat& material) = 0;
    // The same for soft_mat; a found record also gets mat_id = matId.
    virtual bool DBFindSoftMatByID(int32_t matId, SoftMat& material) = 0;
    // The Rigid_mat row whose mat_name equals the name; false on none or on any error.
    virtual bool TryFindRigidMatByName(const std::string& name, RigidMat& material) = 0;
};

// The registered finder; the built-in one when none is set.
LensMaterialFinder& MaterialFinder();
void SetMaterialFinder(LensMaterialFinder* finder);
