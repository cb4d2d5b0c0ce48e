#pragma once

#include "catalogue/PracticeSettings.h"

#include <QDialog>

class QPushButton;
class Spinex1;

// The chord diameter at which imported exams' corneal shape is measured (PREFS.DAT).
class frmSettings2 : public QDialog
{
    Q_OBJECT

public:
    explicit frmSettings2(QWidget* parent = nullptr);

    Spinex1* spxChordDiameterE = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowSaveState();

    ChordDiameterSettings m_settings;
};
