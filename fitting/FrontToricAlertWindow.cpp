/*
 * Builds a dialog with a warning emblem, a heading, two caller-supplied lines and a Yes/No radio
 * pair, and hands the answer to StartFrontToricAlert and FinishFrontToricAlert. The constructor
 * checks Yes, works out the shown eye's ocular prescription and starts the alert with its
 * cylinder. ChooseOption can preselect an answer before the dialog is shown. Continue passes 0 for
 * Yes or 1 for No to FinishFrontToricAlert and accepts the dialog. The Texts strings are read as
 * Latin-1 and used only during construction.
 */
#include "fitting/FrontToricAlertWindow.h"

#include "common/FrontToric.h"
#include "common/WorkingState.h"
#include "fitting/FittingWidgets.h"
#include "fitting/SoftLensRules.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

FrontToricAlertWindow::FrontToricAlertWindow(const Texts& t, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(t.Caption));
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without the system buttons
    // such as close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setStyleSheet(QStringLiteral("QDialog { background: black; } QLabel, QRadioButton { color: white; "
                                 "font-weight: bold; font-size: 9.75pt; }"));
    auto* v = new QVBoxLayout(this);
    auto* emblem = MakeLabel(this, QString(), "imgEmblem");
    emblem->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    v->addWidget(emblem);
    v->addWidget(MakeLabel(this, QStringLiteral("Front surface toric may be required"), "lblHeading"));
    v->addWidget(MakeLabel(this, QString::fromLatin1(t.Line1), "lblLine1"));
    v->addWidget(MakeLabel(this, QString::fromLatin1(t.Line2), "lblLine2"));
    const char* options[] = {t.Yes, t.No};
    for (int i = 0; i < 2; ++i) {
        optFST[i] = new QRadioButton(QString::fromLatin1(options[i]), this);
        optFST[i]->setObjectName(QStringLiteral("optFST_%1").arg(i));
        optFST[i]->setIcon(style()->standardIcon(i == 0 ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton));
        v->addWidget(optFST[i]);
    }
    auto* cmdClose = new QPushButton(QStringLiteral("Continue"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    v->addWidget(cmdClose, 0, Qt::AlignRight);
    connect(cmdClose, &QPushButton::clicked, this, &FrontToricAlertWindow::cmdClose_Click);
    CentreInTwips(this, 6465, 6765);

    // Yes is checked before the alert starts, so pressing Continue without a click records 0.
    optFST[0]->setChecked(true);
    // the working-state ocular Rx may be another patient's; work it out from the one shown
    const SpecRx ocular = OcularRxOfEye(CurrentPatient, CurrentExam.IsLeftEye);
    // Only the cylinder of the shown eye is passed on to the alert.
    StartFrontToricAlert(ocular.Cyl);
}

void FrontToricAlertWindow::ChooseOption(int option)
{
    // Any other value is ignored and the current choice stays, since optFST has just two entries.
    if (option == 0 || option == 1)
        optFST[option]->setChecked(true);
}

void FrontToricAlertWindow::cmdClose_Click()
{
    // Yes maps to 0 and any other state to 1; the two radio buttons share this parent and are
    // exclusive, so after the constructor exactly one is checked.
    FinishFrontToricAlert(optFST[0]->isChecked() ? 0 : 1);
    accept();
}
