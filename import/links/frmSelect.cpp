/*
 * Builds a small dialog with three radio buttons above "OK". Pressing "OK" copies the caption of
 * the checked button into strTopographer and accepts the dialog.
 */
#include "import/links/frmSelect.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmSelect::frmSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("Form1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please select your topographer type and press OK"), this));
    Option1 = new QRadioButton(QStringLiteral("Keratron"), this);
    Option2 = new QRadioButton(QStringLiteral("Medmont Studio 4"), this);
    Option3 = new QRadioButton(QStringLiteral("Medmont Studio 5"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2->setObjectName(QStringLiteral("Option2"));
    Option3->setObjectName(QStringLiteral("Option3"));
    // All three buttons share this dialog as parent, so Qt's auto-exclusive radio buttons allow at
    // most one to be checked.
    for (QRadioButton* option : {Option1, Option2, Option3})
        layout->addWidget(option);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    layout->addWidget(Command1);
    connect(Command1, &QPushButton::clicked, this, [this] {
        hide();
        for (QRadioButton* option : {Option1, Option2, Option3})
            if (option->isChecked())
                strTopographer = option->text();
        accept();
    });
}
