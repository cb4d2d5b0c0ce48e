#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

struct EntryRange;

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Spinex1;

// "Contact Lens Calculators": ocular Rx, effective power, dioptres and radius, front and
// back vertex power on five tabs. Reads and writes nothing of the working state.
class frmCalculators : public QDialog
{
    Q_OBJECT
public:
    explicit frmCalculators(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildOcularTab();
    QWidget* BuildVertexTab();
    QWidget* BuildDioptresTab();
    QWidget* BuildFrontVertexTab();
    QWidget* BuildBackVertexTab();
    void Watch(QLineEdit* box);
    void BoxLeft(QLineEdit* box);
    // The ocular conversion's entries: a number outside its limits gets the number boxes'
    // range message and the box shows its last good text again.
    const EntryRange* RangeOf(const QLineEdit* box) const;
    bool KeepInRange(QLineEdit* box);

    void cmdCalcOcRx_Click();
    void cmdVD_calc_Click();
    void cmdCalcFVP_Click();
    void cmdCalcBVP_Click();
    void optRI_Click(int option);
    void SSTab1_Click(int tab);

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* fptSpecSph = nullptr;
    QLineEdit* fptSpecCyl = nullptr;
    QLineEdit* txtSpecAxis = nullptr;
    QLineEdit* txtSpecBVD = nullptr;
    QLineEdit* fptOcSph = nullptr;
    QLineEdit* fptOcCyl = nullptr;
    QLineEdit* fptOcAxis = nullptr;
    QLineEdit* txtVD_pwr = nullptr;
    QLineEdit* txtVD_vd = nullptr;
    QLabel* lblVD_effpwr = nullptr;
    QLineEdit* txtDtoMM_D = nullptr;
    QLineEdit* txtDtoMM_MM = nullptr;
    QLabel* lblDtoMM_RI = nullptr;
    QRadioButton* optRI[6] = {};
    Spinex1* spxBVP = nullptr;
    Spinex1* spxTC = nullptr;
    Spinex1* spxBOZR = nullptr;
    Spinex1* spxRI = nullptr;
    QLabel* lblFVP = nullptr;
    Spinex1* spxBVP_FVP = nullptr;
    Spinex1* spxBVP_BOZR = nullptr;
    Spinex1* spxBVP_TC = nullptr;
    Spinex1* spxBVP_RI = nullptr;
    QLabel* lblBVP = nullptr;

    double m_index = 1.3375;
    bool m_loading = false;
    QHash<const QLineEdit*, QString> m_lastGood;
};
