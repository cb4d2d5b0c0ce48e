/*
 * Builds the frame shared by the material dialogs. The constructor sets the object name, title,
 * window font and background. A derived window then makes its buttons with NewButton, which keeps
 * Enter from pressing them, and groups Save and Close with SaveAndClose. Last it calls LayOut
 * once, which stacks the form, the buttons, a horizontal rule and the permeability note, then
 * sizes and centres the dialog.
 */
#include "catalogue/MaterialWindow.h"

#include "catalogue/CatalogueWidgets.h"
#include "catalogue/SoftMatForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MaterialWindow::MaterialWindow(QWidget* parent, const char* name, const QString& title, bool soft)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    UseWindowFont(this);
    if (soft)
        PaintSoftMaterialWindow(this);
    else
        PaintBackground(this, Qt::white);
}

void MaterialWindow::LayOut(QWidget* form, QLayout* buttons, const QString& noteHead, int widthTwips,
                            int heightTwips)
{
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form);
    layout->addLayout(buttons);
    layout->addWidget(rule);
    layout->addWidget(PermeabilityNote(this, noteHead));
    resize(Px(widthTwips), Px(heightTwips));
    CentreOnScreen(this);
}

QPushButton* MaterialWindow::NewButton(const QString& text, const char* name)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QLayout* MaterialWindow::SaveAndClose(QPushButton* save, QPushButton* close)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    return buttons;
}
