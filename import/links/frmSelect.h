#pragma once

#include <QDialog>

class QRadioButton;
class QPushButton;

// Asks which kind of topographer the user has, for the step-by-step link set-up.
class frmSelect : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelect(QWidget* parent = nullptr);

    QRadioButton* Option1 = nullptr; // "Keratron"
    QRadioButton* Option2 = nullptr; // "Medmont Studio 4"
    QRadioButton* Option3 = nullptr; // "Medmont Studio 5"
    QPushButton* Command1 = nullptr;

    // The caption of the option chosen at "OK"; kept as it was when none is chosen.
    QString strTopographer;
};
