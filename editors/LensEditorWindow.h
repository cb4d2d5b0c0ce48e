#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// What every lens editor window shares: a modal dialog with no title-bar buttons, opened
// on CurrentLens by Open() and closed only by its own Save (OK) and Cancel buttons, and
// the fluorescein picture with its tear-layer profile.
class LensEditorWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LensEditorWindow(QWidget* parent = nullptr);

    // Runs the opening on CurrentLens and shows its result in the controls.
    virtual void Open() = 0;

    QLabel* picFlu = nullptr;
    QLabel* picTearLayer = nullptr;
    QPushButton* cmdFlat = nullptr;
    QPushButton* cmdSteep = nullptr;

public slots:
    // Escape and the window manager go through the window's own Cancel.
    void reject() override;

protected:
    // Builds the picture boxes and the Flat and Steep buttons at their places (twips).
    void BuildPictures(int left, int top, int tearTop);
    // Draws CurrentLens into the fluorescein picture and its tear-layer profile.
    void DrawLensPicture();
    void ClearLensPicture();
    virtual void CancelClicked() = 0;
    // A widget placed by twips (15 per pixel).
    static void Place(QWidget* w, int left, int top, int width, int height);
    QLabel* AddLabel(const QString& text, int left, int top, int width = 1300, int height = 255);
};
