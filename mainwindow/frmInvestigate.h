#pragma once

#include <QDialog>

class PictureBox;
class Spinex1;

// The corneal sag graph: the height around a circle of the typed radius.
class frmInvestigate : public QDialog
{
    Q_OBJECT

public:
    explicit frmInvestigate(QWidget* parent = nullptr);

    Spinex1* Spinex11 = nullptr; // radius, mm
    PictureBox* Picture1 = nullptr;

    // DrawSagGraph with the field's radius, shown.
    void Redraw();
};
