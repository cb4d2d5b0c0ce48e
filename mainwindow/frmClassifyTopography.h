#pragma once

#include <QDialog>

#include <array>

class QPushButton;
class QRadioButton;

// A picture guide to the classes of corneal topography; nothing reads the choice.
class frmClassifyTopography : public QDialog
{
    Q_OBJECT

public:
    explicit frmClassifyTopography(QWidget* parent = nullptr);

    std::array<QRadioButton*, 4> optClassify{};
    QPushButton* cmdClose = nullptr;
};
