#pragma once

#include "common/ExamRecord.h"
#include "topography/MeridianHandle.h"

#include <QWidget>

#include <array>

class PictureBox;
class QComboBox;
class QLabel;
class QPushButton;

// The exam page: the map chosen in the map list with its legend, the meridian handle on
// the map and the profile along it, the sim K of the analysis, the quick-fit buttons and
// "Rigid Lens ...". The main window places it and wires the fit buttons.
class ExamPage : public QWidget
{
    Q_OBJECT

public:
    explicit ExamPage(QWidget* parent);

    // The map list's four kinds, "Axial curvature" chosen (start-up).
    void FillMapList();
    // The map list's click: CurrentMapType and the map of that kind.
    void cmbTopography_Click();
    // The sim-K labels from FinalSimK and the instrument of the current exam.
    void ShowExamSimK();
    // The map pictures cleared (before an exam is shown).
    void ClearPictures();
    // Analyses the exam (AnalyseExam) and shows it: map, profile, sim K. While the analysis
    // failed the pictures stay cleared and the quick fits and "Rigid Lens ..." are disabled.
    void AnalyseAndShow(ExamRecord& exam);

    // "Scale": the map-scale dialog, then the map drawn again.
    void cmdMapScale_Click();

    // Mouse on the map overlay (picture pixels).
    void picTopogOverlay_MouseDown(float x, float y);
    void picTopogOverlay_MouseMove(float x, float y);
    void picTopogOverlay_MouseUp(float x, float y);

    QComboBox* cmbTopography = nullptr;
    PictureBox* picTopography = nullptr;
    PictureBox* picTopogOverlay = nullptr;
    PictureBox* picTopographyAttributes = nullptr;
    PictureBox* picTopographyScale = nullptr;
    QPushButton* cmdMapScale = nullptr;
    QLabel* Label1_17 = nullptr;  // the instrument
    QLabel* lblRFlatMed = nullptr;
    QLabel* lblRSteepMed = nullptr;
    QLabel* lblFlatPMed = nullptr;
    QLabel* lblSteepPMed = nullptr;
    QLabel* lblFlatEMed = nullptr;
    QLabel* lblSteepEMed = nullptr;
    QLabel* lblMapTilt = nullptr;
    // The quick fits, in the order of their family table.
    std::array<QPushButton*, 7> QuickFitButtons{};
    QPushButton* cmdFitNewLens = nullptr;  // "Rigid Lens ..."
    QPushButton* cmdFlu = nullptr;         // hidden
    QPushButton* cmdCorneaSag = nullptr;   // hidden
    QPushButton* Command3 = nullptr;       // hidden, disabled

    MeridianHandle MapHandle;

private:
    void SetFitsEnabled(bool on);
    void RefreshPictures();
};
