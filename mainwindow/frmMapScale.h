#pragma once

#include <QDialog>

class QPushButton;
class Spinex1;

// "Topography Map Scale": the lower and upper values of the radius (mm) and power (D)
// scales. Modal; the "Scale" button opens it and redraws the map when it closes.
class frmMapScale : public QDialog
{
    Q_OBJECT

public:
    explicit frmMapScale(QWidget* parent = nullptr);

    Spinex1* spxMaxmm = nullptr;
    Spinex1* spxMinmm = nullptr;
    Spinex1* spxMaxD = nullptr;
    Spinex1* spxMinD = nullptr;
    QPushButton* Command2 = nullptr;          // "OK"
    QPushButton* Command1 = nullptr;          // "Cancel"
    QPushButton* cmdRestoreDefault = nullptr; // "Restore"

    void Command2_Click();
    void cmdRestoreDefault_Click();

private:
    void ShowValues(double minD, double maxD, double minmm, double maxmm);
    void PairSpin(Spinex1* spun, Spinex1* partner);
};
