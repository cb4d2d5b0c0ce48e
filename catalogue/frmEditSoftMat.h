#pragma once

#include "catalogue/MaterialEditWindow.h"
#include "common/SoftMat.h"

class SoftMatForm;

// Steps through the soft materials (a list of its own, read when it opens), rewrites or
// deletes the one shown.
class frmEditSoftMat : public MaterialEditWindow<SoftMatSimple>
{
    Q_OBJECT

public:
    explicit frmEditSoftMat(QWidget* parent = nullptr);

    SoftMatForm* form = nullptr;

private:
    bool ShowEntry(int k) override;
    void cmdUpdate_Click() override;
    bool DBDelete(int matId) override;
    void ClearForm() override;

    // Bound to the browser before it is filled; read once the window is built.
    SoftMatListType m_list;
    SoftMat m_record{};
};
