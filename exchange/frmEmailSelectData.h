#pragma once

#include <QDialog>

class QPushButton;

// "Clinical Support": makes the exchange package of the current patient where the user
// chooses ("Make Attachment ..."). Wiring over MakeExportZip.
class frmEmailSelectData : public QDialog
{
    Q_OBJECT

public:
    explicit frmEmailSelectData(QWidget* parent = nullptr);

    void OnMakeAttachment();

    QPushButton* cmdAttachment = nullptr;
    QPushButton* cmdCancel = nullptr;
};
