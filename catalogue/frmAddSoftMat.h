#pragma once

#include "catalogue/MaterialWindow.h"

class SoftMatForm;

// Adds soft lens materials to the catalogue; modeless, it stays open beside the main window.
class frmAddSoftMat : public MaterialWindow
{
    Q_OBJECT

public:
    explicit frmAddSoftMat(QWidget* parent = nullptr);

    SoftMatForm* form = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdUpdate_Click();
};
