#pragma once

#include <QDialog>

class QRadioButton;

// The front-surface toric alert shared by the two designs: tells the practitioner the eye's
// ocular cylinder may call for a front surface toric and records the answer in FrontToric.
class FrontToricAlertWindow : public QDialog
{
    Q_OBJECT
public:
    struct Texts
    {
        const char* Caption;
        const char* Line1;
        const char* Line2;
        const char* Yes;
        const char* No;
    };

    FrontToricAlertWindow(const Texts& texts, QWidget* parent);

    // Chooses option 0 or 1 of optFST.
    void ChooseOption(int option);

private:
    void cmdClose_Click();

    QRadioButton* optFST[2] = {};
};
