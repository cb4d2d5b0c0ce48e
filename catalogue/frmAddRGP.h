#pragma once

#include <QDialog>

class QPushButton;
class RigidMatForm;

// Adds one rigid lens material to the catalogue and refreshes the program's list.
class frmAddRGP : public QDialog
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
