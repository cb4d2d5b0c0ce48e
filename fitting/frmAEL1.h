#pragma once

#include "fitting/AxialEdgeLift.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QRadioButton;
class Spinex1;

// "Axial Edge Lift Calculator ": radii for wanted lifts (left half), sags and lifts of
// given radii (right half), and the lift chart of the last result.
class frmAEL1 : public QDialog
{
    Q_OBJECT
public:
    explicit frmAEL1(QWidget* parent = nullptr);

    const QImage& ChartPicture() const { return m_chart; }

private:
    void BuildTargetHalf(class QGridLayout* grid);
    void BuildSagHalf(class QGridLayout* grid);
    void LayoutTargetRows(int k);
    void LayoutSagRows(int k);
    void ShowChart(const LiftSurface* surface);
    bool ReadSagRows(LiftSurface& s);

    void cmdCalc_Click();
    void cmdCalcAEL_Click();
    void optStyle_Click(bool standard);
    void TargetCountChanged(bool fromArrows);
    void SagCountChanged(bool fromArrows);

    Spinex1* spxNumRadii = nullptr;
    QRadioButton* optStyle[2] = {};
    Spinex1* spxRC[MaxLiftZones] = {};
    Spinex1* spxDC[MaxLiftZones] = {};
    Spinex1* spxZC[MaxLiftZones] = {};
    Spinex1* spxNumRadCalc = nullptr;
    Spinex1* spxR[MaxLiftZones] = {};
    Spinex1* spxD[MaxLiftZones] = {};
    QLabel* lblSurfaceSag[MaxLiftZones] = {};
    QLabel* lblCalcAEL[MaxLiftZones] = {};
    QLabel* picAEL = nullptr;

    QImage m_chart;
    LiftSurface m_target;       // the last target-lift result, drawn by the chart
    bool m_standard = true;
    bool m_sagError = false;
    bool m_layingOut = false;
    int m_targetRows = 3;
    int m_sagRows = 3;
};
