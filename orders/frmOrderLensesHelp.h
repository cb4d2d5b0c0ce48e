#pragma once

#include <QDialog>

class QPushButton;

// "How to order Lenses / solutions for selected patient": the order dialog's help, a fixed
// page of steps with an OK button that closes it.
class frmOrderLensesHelp : public QDialog
{
    Q_OBJECT

public:
    explicit frmOrderLensesHelp(QWidget* parent = nullptr);

    QPushButton* Command1 = nullptr;
};
