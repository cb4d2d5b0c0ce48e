#pragma once

#include "orders/LensListRows.h"
#include "orders/PrintSelectRules.h"

#include <QDialog>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QWidget;
class Spinex1;

// "Order Lenses": the lenses of the current patient per eye, at most one chosen per eye,
// up to three care solutions, and the Print and Print To PDF commands (and the hidden Email). Wiring over
// PrintSelectRules; built from CurrentPatient when it is made.
class frmPrintSelect : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrintSelect(QWidget* parent = nullptr);

    PrintSelectRules& Rules() { return m_rules; }

    QLabel* lblPx = nullptr;
    QGroupBox* fmSolutions = nullptr;
    QCheckBox* chkSupplySolutions = nullptr;
    std::array<QComboBox*, 3> cmbSolutions{};
    std::array<Spinex1*, 3> spxSolutions{};
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdMakePDF = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdEmail = nullptr;             // hidden: no command shows it
    QPushButton* cmdHelp = nullptr;              // hidden: no command shows it
    QToolButton* Image2 = nullptr;               // the help picture
    std::array<QPushButton*, 2> Command1{};      // "Clear": 0 right, 1 left
    std::array<QLabel*, 2> lblEngrave{};         // "Engrave Rt" (Label1), "Engrave Lt" (Label2): hidden
    std::array<QComboBox*, 2> cmbEngrave{};      // cmbRtEngrave, cmbLtEngrave: hidden
    std::vector<QRadioButton*> btnRight;         // one per offered lens, in order
    std::vector<QRadioButton*> btnLeft;
    std::array<QScrollArea*, 2> listPanel{};     // 0 right, 1 left
    // The three labels of each row of an eye's list: type, details, date.
    std::vector<LensListRows::Labels> rowsRight;
    std::vector<LensListRows::Labels> rowsLeft;

    // The command buttons.
    void OnPrint();
    void OnMakePdf();
    // Makes the order PDF for e-mail and opens the e-mail window on it.
    void OnEmail();
    // Opens the help window, modal to this one, without waiting for it.
    void ShowHelp();

private:
    void SetupPrintForm();
    void FillEye(bool right);
    void ReadSolutions();
    // Each eye's engraving box text while the box is shown.
    void ReadEngraving();
    void UpdateEnabling();
    void AfterOrder();

    PrintSelectRules m_rules;
    std::array<QButtonGroup*, 2> m_groups{};
};
