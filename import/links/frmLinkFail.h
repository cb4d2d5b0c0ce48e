#pragma once

#include <QDialog>

class QPushButton;

// The notice shown when a Medmont link file written without an error is not found again.
class frmLinkFail : public QDialog
{
    Q_OBJECT

public:
    explicit frmLinkFail(QWidget* parent = nullptr);

    QPushButton* cmdOK = nullptr;
};
