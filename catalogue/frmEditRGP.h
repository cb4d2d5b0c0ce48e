#pragma once

#include "catalogue/MaterialEditWindow.h"
#include "common/RigidMat.h"

class RigidMatForm;

// Steps through the rigid materials of the program's list, rewrites or deletes the one shown.
class frmEditRGP : public MaterialEditWindow<RigidMatSimple>
{
    Q_OBJECT

public:
    explicit frmEditRGP(QWidget* parent = nullptr);

    RigidMatForm* form = nullptr;

private:
    bool ShowEntry(int k) override;
    void cmdUpdate_Click() override;
    bool DBDelete(int matId) override;
    void ClearForm() override;

    RigidMat m_record{};
};
