/*
 * Shows a sag graph for one radius: a radius field with two decimals, steps of 0.1 and a starting
 * value of 0, above a white 480 by 260 picture box. Each spin of the field redraws the graph
 * through DrawSagGraph.
 */
#include "mainwindow/frmInvestigate.h"

#include "mainwindow/StoredFieldSettings.h"
#include "topography/views/PictureBox.h"
#include "spinex1/Spinex1.h"
#include "topography/views/Profile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantMap>

frmInvestigate::frmInvestigate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInvestigate"));
    setWindowTitle(QStringLiteral("Graph of corneal sag around the selected radius"));

    Spinex11 = new Spinex1(this);
    Spinex11->setObjectName(QStringLiteral("Spinex11"));
    Spinex11->CreateSettings();
    QVariantMap bag = StoredFieldSettings();
    bag.insert("DecimalPlaces", 2);
    bag.insert("Increment", 0.1);
    bag.insert("Value", 0.0);
    Spinex11->ReadSettings(bag);
    Spinex11->setFixedSize(80, 22);
    Picture1 = new PictureBox(this, Qt::white);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedSize(480, 260);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("radius"), this));
    row->addWidget(Spinex11);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(Picture1);
    // Redraws on each spin of the field. The call below draws once at once, so the box is filled
    // before the first spin.
    connect(Spinex11, &Spinex1::Spin, this, [this] { Redraw(); });
    Redraw();
}

void frmInvestigate::Redraw()
{
    // Draws into the box's picture first; Refresh then puts it on screen.
    DrawSagGraph(Spinex11->Value(), Picture1->Pic());
    Picture1->Refresh();
}
