#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

// "New Optician": asks for a new optician's name. Both buttons only hide the window, so
// a window kept by its caller shows the last name typed next time.
class frmOpticianName : public QDialog
{
    Q_OBJECT

public:
    explicit frmOpticianName(QWidget* parent = nullptr);

    std::string Name() const;

    QLineEdit* txtName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void OnOK();
};
