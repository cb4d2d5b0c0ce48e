/*
 * Builds the "New Optician" dialog, a labelled name field above right-aligned OK and Cancel
 * buttons. OK closes it with accept only when AcceptOpticianName approves the text that Name
 * returns; otherwise the dialog stays open for another try.
 */
#include "exchange/frmOpticianName.h"

#include "exchange/Opticians.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmOpticianName::frmOpticianName(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpticianName"));
    setWindowTitle(QStringLiteral("New Optician"));
    // A fixed-size dialog whose title bar carries only the title and the close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Name:"), this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(260);
    // The buddy makes the "&Name" mnemonic (Alt+N) move focus to the field.
    label->setBuddy(txtName);
    row->addWidget(label);
    row->addWidget(txtName);
    top->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setDefault(true);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    // The window is held at its layout's size and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Escape rejects the dialog, as "Cancel" does.
    connect(cmdOK, &QPushButton::clicked, this, &frmOpticianName::OnOK);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string frmOpticianName::Name() const
{
    return txtName->text().toStdString();
}

void frmOpticianName::OnOK()
{
    // A refused name keeps the dialog open. Focusing the field and selecting its text lets the
    // next keystrokes replace it.
    if (AcceptOpticianName(Name())) {
        accept();
        return;
    }
    txtName->setFocus();
    txtName->selectAll();
}
