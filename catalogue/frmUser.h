#pragma once

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

// The practice and practitioner details (UserDetails), saved to USER.DAT after a question.
class frmUser : public QDialog
{
    Q_OBJECT

public:
    explicit frmUser(QWidget* parent = nullptr);

    QLineEdit* txtPracticeName = nullptr;
    QLineEdit* txtAccountNumber = nullptr;
    QLineEdit* txtPractitioner = nullptr;
    QLineEdit* txtAddr1 = nullptr;
    QLineEdit* txtAddr2 = nullptr;
    QLineEdit* txtAddr3 = nullptr;
    QLineEdit* txtAddr4 = nullptr;
    QLineEdit* txtPostcode = nullptr;
    QLineEdit* txtTel = nullptr;
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtEmail = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void cmdSave_Click();
    // Each box with the UserDetails member (file order, 0 to 11) it shows.
    std::array<std::pair<QLineEdit*, int>, 11> Boxes() const;
};
