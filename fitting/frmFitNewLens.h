#pragma once

#include "fitting/DetiltTools.h"
#include "fitting/FitNewLensLogic.h"
#include "topography/MeridianHandle.h"
#include "topography/views/Picture.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QComboBox;
class QGroupBox;
class QMouseEvent;
class PatientSummary;
class QuadrantRows;
class QLabel;
class QPushButton;
class QTextEdit;
class Spinex1;

// What the assistant draws on its pictures: the map of a kind (0 axial, 1 power, 2 height,
// 3 tangential) with its scale, and the fluorescein pattern of CurrentLens with its
// tear-layer profile. The default draws the analysed exam's map and clears the lens views.
// The de-tilt view draws the de-tilted axial map with the axis cross of the marker.
class FitNewLensPictures
{
public:
    virtual ~FitNewLensPictures() = default;
    virtual void DrawMap(int kind, QImage& map, QImage& scale);
    virtual void DrawDetiltedMap(QImage& map, MeridianHandle& marker);
    virtual void RedrawDetiltedMap(QImage& map);
    virtual void DragMarker(float x, float y, QImage& map, MeridianHandle& marker);
    virtual void DrawFluorescein(QImage& flu, QImage& tearLayer);
    virtual void ClearLens(QImage& flu, QImage& tearLayer);

private:
    Picture m_visible{300, 300};
    Picture m_under{300, 300};
};

// "Fit New Rigid Contact Lens": the fitting assistant over the exam the main window shows.
// Modal; Close (also Escape and the window's close) is the only way out.
class frmFitNewLens : public QDialog
{
    Q_OBJECT
public:
    explicit frmFitNewLens(QWidget* parent = nullptr, std::unique_ptr<FitNewLensPictures> pictures = nullptr);
    ~frmFitNewLens() override;

    const FitNewLensLogic& Logic() const { return m_logic; }
    const QImage& FluorescenceImage() const { return m_flu; }
    const QImage& MapImage() const { return m_map; }

    void reject() override;
    const DetiltTools& Tools() const { return m_tools; }

    // The map's mouse, in pixels of the picture.
    void picTopography_MouseDown(float x, float y);
    void picTopography_MouseMove(float x, float y);
    void picTopography_MouseUp();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void ShowLensHeadline(const LensRecord& lens);
    void ClearLensDisplay();
    void ShowPictures();
    void SyncCommands();

    void ShowQuadSymTools();
    void RedrawAfterTilt();
    void HideTools();
    void ShowQuadSymRows(int count);
    bool ReadPanel(int& n, QuadrantZone* zones) const;
    void ClosePanel();
    void cmbDesign_Click(int index);
    void cmdSuggest_Click();
    void cmdEditLens_Click();
    void cmdApply_Click();
    bool cmdCancel_Click();

    FitNewLensLogic m_logic;
    std::unique_ptr<FitNewLensPictures> m_pictures;
    QImage m_map, m_scale, m_flu, m_tearLayer;
    bool m_closing = false;
    DetiltTools m_tools;
    MeridianHandle m_axisMarker;

    PatientSummary* m_summary = nullptr;
    QTextEdit* rtbComments = nullptr;
    QLabel* picTopography = nullptr;
    QLabel* picTopographyScale = nullptr;
    QLabel* picFlu = nullptr;
    QLabel* picTearLayer = nullptr;
    QComboBox* cmbDesign = nullptr;
    QPushButton* cmdSuggest = nullptr;
    QPushButton* cmdEditLens = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblLensBOZR = nullptr;
    QLabel* lblLensTD = nullptr;
    QLabel* lblLensBVP = nullptr;
    QPushButton* cmdImprove = nullptr;
    QPushButton* cmdManualDeTilt = nullptr;
    QPushButton* cmdReCentre = nullptr;
    QGroupBox* picEditQuadSym = nullptr;
    Spinex1* spxNumBSCurves = nullptr;
    QuadrantRows* m_quadRows = nullptr;
};
