/*
 * Sets the chord diameter at which eccentricity and shape factors are measured. m_settings holds
 * the value's saved state: the stored value is loaded at start, any spin or typed change is
 * reported to it, and Save stores the value shown. After each of these steps ShowSaveState enables
 * Save only while m_settings allows a save. Closing hands the current value to m_settings.Close,
 * and the window stays open when that returns false; Esc is swallowed so it cannot skip this step.
 */
#include "catalogue/frmSettings2.h"

#include "catalogue/CatalogueWidgets.h"
#include "spinex1/Spinex1.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

frmSettings2::frmSettings2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSettings2"));
    UseWindowFont(this);
    setWindowTitle(QStringLiteral("Eccentricity and Shape Factors"));
    setFixedSize(Px(5685), Px(5565));

    auto* upper = new QGroupBox(QStringLiteral("Eccentricity and Shape Factors"), this);
    upper->setGeometry(Px(120), Px(360), Px(5445), Px(2595));
    PlaceLabel(upper, QStringLiteral("Measure at chord diameter:"), 180, 510);
    // The limits and starting value come from ChordDiameterSettings, and the value steps by 0.1.
    spxChordDiameterE = MakeSpinField(upper, "spxChordDiameterE",
                                      {ChordDiameterSettings::Lowest, ChordDiameterSettings::Highest, 0.1, 3,
                                       ChordDiameterSettings::Starting, QStringLiteral("Liberation Sans"), 9});
    spxChordDiameterE->setGeometry(Px(2280), Px(480), Px(1200), Px(285) + 2);
    QLabel* note = PlaceLabel(
        upper,
        QStringLiteral("NOTE: This value can significantly influence the calculated corneal model which is used to "
                       "simulate lens fitting. The corneal shape parameters are dependent in large measure on the "
                       "quality of the original capture. The default recommended value is to use a chord diameter "
                       "of 6.00mm as the reference chord to calculate the corneal shape parameters."),
        180, 1170, 4725, 1245);
    note->setWordWrap(true);

    auto* lower = new QGroupBox(QStringLiteral("Medmont Users"), this);
    lower->setGeometry(Px(120), Px(3120), Px(5445), Px(1635));
    QLabel* medmont = PlaceLabel(
        lower,
        QStringLiteral("NOTE: This is equivalent to the value set by selecting Tools > E300 System Settings and then "
                       "Eccentricity and Shape Factors except that the Medmont specifies the half-chord length while "
                       "here the chord length is specified."),
        150, 480, 4875, 855);
    medmont->setWordWrap(true);

    cmdApply = new QPushButton(QStringLiteral("Save"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setGeometry(Px(3480), Px(5070), Px(975), Px(375));
    // With neither button auto-default, Enter in the spin box presses neither Save nor Close.
    cmdApply->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Px(4590), Px(5070), Px(975), Px(375));
    cmdCancel->setAutoDefault(false);

    // The stored value is shown before the change signals are connected, so loading it does not
    // count as a change.
    spxChordDiameterE->SetValue(m_settings.Load(ChordDiameter));
    ShowSaveState();
    auto changed = [this] {
        m_settings.Changed();
        ShowSaveState();
    };
    connect(spxChordDiameterE, &Spinex1::Spin, this, changed);
    // Both a spin and a typed change mark the value changed and refresh the Save button.
    connect(spxChordDiameterE, &Spinex1::Change, this, changed);
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        // The value shown is saved, and Save is refreshed so it reflects the state m_settings is
        // left in.
        m_settings.Save(spxChordDiameterE->Value());
        ShowSaveState();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    CentreOnScreen(this);
}

void frmSettings2::ShowSaveState()
{
    cmdApply->setEnabled(m_settings.SaveEnabled());
}

void frmSettings2::closeEvent(QCloseEvent* event)
{
    const bool mayClose = m_settings.Close(spxChordDiameterE->Value());
    // The Save button is refreshed whether or not the window closes, so it matches whatever state
    // Close leaves.
    ShowSaveState();
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void frmSettings2::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Esc does not close the window behind the question.
    if (event->key() == Qt::Key_Escape)
        return;
    // Every other key gets the dialog's usual handling.
    QDialog::keyPressEvent(event);
}
