#pragma once

#include "fitting/SoftToricRules.h"

#include <QDialog>
#include <QImage>
#include <QPointF>

class QCheckBox;
class QLabel;
class Spinex1;
class RotatePicture;

// "... > Soft Toric Mislocation": the refraction a turned soft toric lens induces and the
// axis to order so the next lens, turning the same way, ends where the cylinder belongs.
class frmSoftToricS5_A : public QDialog
{
    Q_OBJECT
public:
    explicit frmSoftToricS5_A(QWidget* parent = nullptr);

    // Drawing geometry in millimetres.
    double CentreX() const { return m_cx; }
    double LensRadius() const { return m_r2; }
    static double PixelsPerMM();
    const QImage& Picture() const { return m_picture; }

    void RaiseCircleRt();
    void RecoverCircleRt();
    void RotatePicRt(double radians);

    // The picture's mouse, in millimetres (Y grows downward); leftOnly when exactly the
    // left button is held.
    void PictureMouseMove(double x, double y, bool leftOnly);
    void PictureMouseUp();

private:
    void ClearCalculator();
    void SetLensPowerFromOcular();
    void CopyLensToNextLens();
    void DrawProtractor();
    void ResetMarks();
    void DrawMarks();
    void DrawDisc();
    void Rotate(double angle);

    void cmdCalcOcularRx_Click();
    void SetVertexDistance(double mm);

    Spinex1* spxRtSph = nullptr;
    Spinex1* spxRtCyl = nullptr;
    Spinex1* spxRtAxis = nullptr;
    Spinex1* spxRtBVD = nullptr;
    QCheckBox* chkRx025 = nullptr;
    QLabel* lblRtOcularSph = nullptr;
    QLabel* lblRtOcularCyl = nullptr;
    QLabel* lblRtOcularAxis = nullptr;
    Spinex1* spxLensSphRt = nullptr;
    Spinex1* spxLensCylRt = nullptr;
    Spinex1* spxLensAxisRt = nullptr;
    RotatePicture* picRotateRt = nullptr;
    Spinex1* spxAngleRt = nullptr;
    Spinex1* spxNextLensSphRt = nullptr;
    Spinex1* spxNextLensCylRt = nullptr;
    Spinex1* spxNextLensAxisRt = nullptr;
    QLabel* lblMislocSphRt = nullptr;
    QLabel* lblMislocCylRt = nullptr;
    QLabel* lblMislocAxisRt = nullptr;

    QImage m_picture;
    SphCylAxis m_ocular;
    double m_baseAxis = 0;
    double m_cx = 0, m_cy = 0, m_r1 = 0, m_r2 = 0;
    QPointF m_outer[3], m_inner[3];   // lens coordinates, x right, y up
    bool m_idle = true;
    double m_startX = 0;
    double m_startAngle = 0;
};
