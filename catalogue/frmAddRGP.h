#pragma once

#include "catalogue/MaterialWindow.h"

class RigidMatForm;

// Adds one rigid lens material to the catalogue and refreshes the program's list.
class frmAddRGP : public MaterialWindow
{
    Q_OBJECT

public:
    explicit frmAddRGP(QWidget* parent = nullptr);

    RigidMatForm* form = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdUpdate_Click();
};
