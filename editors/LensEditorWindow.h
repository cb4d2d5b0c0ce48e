#pragma once

#include "topography/MeridianHandle.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>

struct EditorBox;
class LensEditorShell;
class PictureBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class Spinex1;

// What every lens editor window shares: a modal dialog with no title-bar buttons, opened
// on CurrentLens by Open() and closed only by its own Save (OK) and Cancel buttons; the
// patient panel, the material and tint boxes, Apply, Save and Cancel, and the fluorescein
// picture with its tear-layer profile. Each event runs one operation of the window's logic
// class, then the window shows the logic's form again.
class LensEditorWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LensEditorWindow(QWidget* parent = nullptr);

    // Runs the opening on CurrentLens and shows its result in the controls.
    void Open();

    QLabel* lblPxEye = nullptr;
    QLabel *lblFlatR = nullptr, *lblFlatE = nullptr, *lblFlatP = nullptr, *lblFlatSF = nullptr;
    QLabel *lblSteepR = nullptr, *lblSteepE = nullptr, *lblSteepP = nullptr, *lblSteepSF = nullptr;
    QRadioButton* optUnitsRadius[2] = {nullptr, nullptr};
    QLabel *lblRxSph = nullptr, *lblRxCyl = nullptr, *lblRxAxis = nullptr, *lblBVD = nullptr;
    QLabel *lblOcSph = nullptr, *lblOcCyl = nullptr, *lblOcAxis = nullptr;
    QLabel* lblReadingAdd = nullptr;
    QCheckBox* chkMakeMonovision = nullptr;
    QLabel *lblMonoOcSph = nullptr, *lblMonoOcCyl = nullptr, *lblMonoOcAxis = nullptr;
    QLabel *lblMonoSlash = nullptr, *lblMonoX = nullptr;
    QComboBox* cmbMat = nullptr;
    QComboBox* cmbTint = nullptr;
    QPushButton* cmdEditApply = nullptr;
    QPushButton* cmdEditOK = nullptr;
    QPushButton* cmdEditClose = nullptr;
    PictureBox* picFlu = nullptr;
    PictureBox* picFluUnder = nullptr;  // the pattern without the handle, beneath picFlu
    PictureBox* picTearLayer = nullptr;
    MeridianHandle Handle;
    QPushButton* cmdFlat = nullptr;
    QPushButton* cmdSteep = nullptr;

public slots:
    // Escape and the window manager go through the window's own Cancel.
    void reject() override;

protected:
    virtual LensEditorShell& Shell() = 0;
    // The design's own boxes into the logic, and the logic's form into the design's controls.
    virtual void ReadForm() = 0;
    virtual void ShowForm() = 0;

    // Reads the boxes, runs the operation, shows the result and closes when it is done.
    void Run(const std::function<void()>& op);

    // The patient panel (rows from y = 240 to 3000 twips) with the monovision row unless the
    // design has none, and the material and tint boxes at the given rows.
    void BuildPatientPanel(const QString& readingAddCaption);
    void BuildMaterialBoxes(int matTop, int tintTop);
    // Apply, Save (or the given caption) and Cancel, stacked or in one row.
    void BuildButtons(const QString& saveCaption, bool inOneRow);
    // The picture boxes and the Flat and Steep buttons at their places (twips).
    void BuildPictures(int left, int top, int tearTop, QColor fluBackground = QColor(0x00, 0x00, 0x80));
    // The events every editor handles the same way.
    void WireShellEvents(bool tintClick);
    // Flat and Steep move the meridian handle to that principal meridian of the drawn lens.
    void WireMeridianButtons();
    Spinex1* AddBox(const EditorBox& box, int left, int top, bool isSigned, int width = 1150);
    static void ShowBox(Spinex1* w, const EditorBox& box);
    // A column of zone boxes into the logic's values, and back.
    static void ReadColumn(const std::array<Spinex1*, 5>& boxes, std::array<EditorBox, 5>& values);
    static void ShowColumn(const std::array<Spinex1*, 5>& boxes, const std::array<EditorBox, 5>& values);
    QLabel* AddLabel(const QString& text, int left, int top, int width = 1300, int height = 255);
    // A widget placed by twips (15 per pixel).
    static void Place(QWidget* w, int left, int top, int width, int height);

    // Draws CurrentLens into the fluorescein picture and its tear-layer profile.
    void DrawLensPicture();
    void ClearLensPicture();

private:
    void ShowPanel();
    void picFlu_MouseDown(float x, float y);
    void picFlu_MouseMove(float x, float y);
    void picFlu_MouseUp();
    void RefreshPictures();
};
