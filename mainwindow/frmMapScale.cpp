/*
 * Edits the map scale's lower and upper limits in millimetres and dioptres. MakeScaleSpin builds
 * four spin fields, which are filled from LoadMapScaleValues and paired so that spinning one sets
 * the opposite end of the other scale through SpinPartnerValue. OK hands the four values to
 * AcceptMapScale and closes only when it agrees. Restore shows the values from RestoreMapScale,
 * and Cancel rejects.
 */
#include "mainwindow/frmMapScale.h"

#include "mainwindow/MapScaleRules.h"
#include "mainwindow/StoredFieldSettings.h"
#include "spinex1/Spinex1.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVariantMap>

namespace {

// Each field starts at its minimum, takes no sign and shows its spin buttons. The shared settings
// add the font and alignment before ReadSettings takes the whole bag.
Spinex1* MakeScaleSpin(QWidget* parent, const char* name, double min, double max, double step, int decimals)
{
    auto* s = new Spinex1(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->CreateSettings();
    QVariantMap bag = StoredFieldSettings();
    bag.insert("Value", min);
    bag.insert("Min", min);
    bag.insert("Max", max);
    bag.insert("Increment", step);
    bag.insert("DecimalPlaces", decimals);
    bag.insert("Signed", false);
    bag.insert("SpinVisible", true);
    s->ReadSettings(bag);
    s->setMinimumWidth(80);
    s->setFixedHeight(22);
    return s;
}

} // namespace

frmMapScale::frmMapScale(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMapScale"));
    setWindowTitle(QStringLiteral("Topography Map Scale > Set the upper and lower values"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    // Radius fields step 0.05 mm with two decimals, and power fields step 0.1 D with one. A
    // scale's minimum and maximum fields share the same range.
    spxMaxmm = MakeScaleSpin(this, "spxMaxmm", MapScaleMinmm, MapScaleMaxmm, 0.05, 2);
    spxMinmm = MakeScaleSpin(this, "spxMinmm", MapScaleMinmm, MapScaleMaxmm, 0.05, 2);
    spxMaxD = MakeScaleSpin(this, "spxMaxD", MapScaleMinD, MapScaleMaxD, 0.1, 1);
    spxMinD = MakeScaleSpin(this, "spxMinD", MapScaleMinD, MapScaleMaxD, 0.1, 1);
    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdRestoreDefault = new QPushButton(QStringLiteral("Restore"), this);
    cmdRestoreDefault->setObjectName(QStringLiteral("cmdRestoreDefault"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:"), this), 0, 0);
    grid->addWidget(spxMaxmm, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 0, 2);
    grid->addWidget(spxMaxD, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("D"), this), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Minimum:"), this), 1, 0);
    grid->addWidget(spxMinmm, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 1, 2);
    grid->addWidget(spxMinD, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("D"), this), 1, 4);
    grid->addWidget(cmdRestoreDefault, 2, 0);
    grid->addWidget(Command2, 2, 3);
    grid->addWidget(Command1, 2, 4);

    // A steep radius is a high power: each field keeps the opposite end of the other scale.
    PairSpin(spxMaxmm, spxMinD);
    PairSpin(spxMinmm, spxMaxD);
    PairSpin(spxMaxD, spxMinmm);
    PairSpin(spxMinD, spxMaxmm);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdRestoreDefault, &QPushButton::clicked, this, [this] { cmdRestoreDefault_Click(); });

    // The fields show the stored scale when the dialog opens. adjustSize then fits the grid, so
    // rect() has its final size for centring.
    const MapScaleValues v = LoadMapScaleValues();
    ShowValues(v.MinD, v.MaxD, v.Minmm, v.Maxmm);
    adjustSize();
    // Centres on the primary screen's full geometry, not its available area. Without a primary
    // screen, the dialog stays where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - rect().center());
    }
}

void frmMapScale::PairSpin(Spinex1* spun, Spinex1* partner)
{
    // SpinPartnerValue decides whether the partner moves: when it returns false, the partner keeps
    // its value. The connection lasts until the spun field or the dialog is destroyed.
    connect(spun, &Spinex1::Spin, this, [spun, partner] {
        double value = 0;
        if (SpinPartnerValue(spun->Value(), value))
            partner->SetValue(value);
    });
}

void frmMapScale::ShowValues(double minD, double maxD, double minmm, double maxmm)
{
    spxMinD->SetValue(minD);
    spxMaxD->SetValue(maxD);
    spxMinmm->SetValue(minmm);
    spxMaxmm->SetValue(maxmm);
}

void frmMapScale::Command2_Click()
{
    // The fields are read in MapScaleValues' order: min D, max D, min mm, max mm. If
    // AcceptMapScale refuses them, the dialog stays open with the values as typed.
    const MapScaleValues v{spxMinD->Value(), spxMaxD->Value(), spxMinmm->Value(), spxMaxmm->Value()};
    if (AcceptMapScale(v))
        accept();
}

void frmMapScale::cmdRestoreDefault_Click()
{
    // Shows the values RestoreMapScale returns without closing the dialog.
    const MapScaleValues v = RestoreMapScale();
    ShowValues(v.MinD, v.MaxD, v.Minmm, v.Maxmm);
}
