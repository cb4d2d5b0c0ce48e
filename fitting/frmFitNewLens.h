#pragma once

#include "fitting/DetiltTools.h"
#include "fitting/FitNewLensLogic.h"
#include "topography/MeridianHandle.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class PatientSummary;
class PictureBox;
class QuadrantRows;
class QLabel;
class QPushButton;
class QTextEdit;
class Spinex1;

// "Fit New Rigid Contact Lens": the fitting assistant over the exam the main window shows,
// with the exam's map, CurrentLens's fluorescein pattern and tear-layer profile, and the
// de-tilt tools of a quadrant lens. Modal; Close (also Escape and the window's close) is
// the only way out.
class frmFitNewLens : public QDialog
{
    Q_OBJECT
public:
    explicit frmFitNewLens(QWidget* parent = nullptr);
    ~frmFitNewLens() override;

    const FitNewLensLogic& Logic() const { return m_logic; }
    const DetiltTools& Tools() const { return m_tools; }

    void reject() override;

    // The simulated K rows as CornealModelMode models the cornea (ModeSimKTexts); nothing
    // changes for another mode.
    void ShowModeSimKSummary();
    // What the lens fields of an older form of this window led to: those two fields (base
    // curve and diameter) are not part of the window, so the mode's summary is what remains.
    // No command calls either procedure.
    void ShowCornealModelSummary();

    // The mouse on the map and on the fluorescein picture, in pixels of the picture.
    void picTopography_MouseDown(float x, float y);
    void picTopography_MouseMove(float x, float y);
    void picTopography_MouseUp();
    void picFlu_MouseDown(float x, float y);
    void picFlu_MouseMove(float x, float y);
    void picFlu_MouseUp();

    PictureBox* picTopography = nullptr;
    PictureBox* picTopographyUnder = nullptr; // the map without the axis cross, never shown
    PictureBox* picTopographyScale = nullptr;
    PictureBox* picFlu = nullptr;
    PictureBox* picFluUnder = nullptr;        // the pattern without the handle, never shown
    PictureBox* picTearLayer = nullptr;
    MeridianHandle FluHandle;
    MeridianHandle AxisMarker;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void ShowLensHeadline(const LensRecord& lens);
    void ClearLensDisplay();
    void RedrawTopographyMap();
    void DrawFluoresceinView(bool overlay);
    void RefreshPictures();
    void SyncCommands();

    void ShowQuadSymTools();
    void RedrawAfterTilt();
    void HideTools();
    void ShowQuadSymRows(int count);
    bool ReadQuadSymPanel(int& n, QuadrantZone* zones) const;
    void ClosePanel();
    void cmbDesign_Click(int index);
    void cmdSuggest_Click();
    void cmdEditLens_Click();
    void cmdApply_Click();
    bool cmdCancel_Click();
    void cmdManualDeTilt_Click();

    FitNewLensLogic m_logic;
    int lngMapKind = 0; // of DrawTopographyMap, from the main window's map choice at load
    bool m_closing = false;
    DetiltTools m_tools;

    PatientSummary* m_summary = nullptr;
    QTextEdit* rtbComments = nullptr;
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
