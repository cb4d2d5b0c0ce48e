#pragma once

#include "fitting/FittingTexts.h"

#include <QWidget>

class QLabel;
class Spinex1;

// The top of the fitting windows: patient, eye and exam date, spectacle and ocular
// prescription, reading addition and the simulated K rows.
class PatientSummary : public QWidget
{
    Q_OBJECT
public:
    explicit PatientSummary(QWidget* parent = nullptr);

    void Show(const PrescriptionTexts& texts, double readingAdd, const SimKTexts& simK);
    // The simulated K rows and their caption (Style) from ModeSimKTexts; the tilt stays.
    void ShowModeSimKSummary(const SimKTexts& simK);

private:
    void ShowFinalSimKSummary(const SimKTexts& simK);

    QLabel* lblPxName = nullptr;
    QLabel* lblExam = nullptr;
    QLabel* lblRxSph = nullptr;
    QLabel* lblRxCyl = nullptr;
    QLabel* lblRxAxis = nullptr;
    QLabel* lblBVD = nullptr;
    QLabel* lblOcSph = nullptr;
    QLabel* lblOcCyl = nullptr;
    QLabel* lblOcAxis = nullptr;
    Spinex1* spxReadingAdd = nullptr;
    QLabel* lblSimKStyle = nullptr;
    QLabel* lblSimKFlat = nullptr;
    QLabel* lblSimKSteep = nullptr;
    QLabel* lblSimKFlatE = nullptr;
    QLabel* lblSimKSteepE = nullptr;
    QLabel* lblSimKFlatP = nullptr;
    QLabel* lblSimKSteepP = nullptr;
    QLabel* lblMapTilt = nullptr;
};
