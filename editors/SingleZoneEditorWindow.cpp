/*
 * Builds and wires the window shared by the single-zone designs. The constructor lays out the
 * patient panel, material boxes, lens boxes, buttons and pictures, then connects the shell's
 * events and this window's own events. Each spin or click runs one shell method through Run.
 * ReadForm copies the five box values into the shell's boxes, and ShowForm copies the shell's
 * state back onto the widgets. The design decides the labels, the window size and which handlers
 * are attached.
 */
#include "editors/SingleZoneEditorWindow.h"

#include "spinex1/Spinex1.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>

SingleZoneEditorWindow::SingleZoneEditorWindow(EditorDesign design, QWidget* parent)
    : LensEditorWindow(parent), m_shell(design)
{
    setWindowTitle(QString::fromStdString("Edit Lens > " + m_shell.DesignName()));
    const bool varifocal = design == EditorDesign::VeloraVarifocal;
    // Integer division gives a fixed size of 1023 × 698 for most designs and 1017 × 666 for Velora
    // Varifocal.
    setFixedSize(varifocal ? 15255 / 15 : 15345 / 15, varifocal ? 9990 / 15 : 10470 / 15);
    BuildPatientPanel(varifocal ? QStringLiteral("True Clinical Reading Add:") : QStringLiteral("Reading Add:"));
    QLabel* lens = AddLabel(QStringLiteral("LENS"), 1860, 3840);
    QFont bold = lens->font();
    bold.setBold(true);
    lens->setFont(bold);
    BuildMaterialBoxes(4140, 4470);
    BuildLensBoxes();
    BuildButtons(varifocal ? QStringLiteral("OK") : QStringLiteral("Save"), varifocal);
    BuildPictures(8490, 30, 6780);
    // The flag is false only for Nimbra; every other design passes true.
    WireShellEvents(design != EditorDesign::Nimbra);
    WireEvents();
}

void SingleZoneEditorWindow::BuildLensBoxes()
{
    const bool ultra =
        m_shell.Design() == EditorDesign::VeloraUltra || m_shell.Design() == EditorDesign::VeloraVarifocal;
    chkToricBackSurface = new QCheckBox(QStringLiteral("TORIC BACK SURFACE"), this);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9);
    chkToricBackSurface->setFont(arial);
    Place(chkToricBackSurface, 1830, 5100, 3000, 300);
    // For designs where the shell reports no toric box, the box is hidden here and stays hidden,
    // because ShowForm only touches it when HasToricBox is true.
    chkToricBackSurface->setVisible(m_shell.HasToricBox());

    AddLabel(ultra ? QStringLiteral("Base curve:") : QStringLiteral("Base curve ......"), 1860, 5670, 2000);
    AddLabel(ultra ? QStringLiteral("Total diameter (mm):") : QStringLiteral("Diameter ........"), 1860, 6000, 2100);
    AddLabel(ultra ? QStringLiteral("Back vertex power:") : QStringLiteral("Power ............"), 1860, 6345, 2100);
    // The last argument is true only for the two power boxes, spxBVP and spxSteepBVP.
    spxBOZR = AddBox(m_shell.spxBOZR, 3990, 5670, false);
    spxTD = AddBox(m_shell.spxTD, 3990, 6000, false);
    spxBVP = AddBox(m_shell.spxBVP, 3990, 6345, true);
    // The "×" fills the gap between the boxes, wide enough for the whole sign.
    Label1 = AddLabel(QStringLiteral("\u00d7"), 5140, 5670, 210);
    Label1->setAlignment(Qt::AlignCenter);
    spxSteepBOZR = AddBox(m_shell.spxSteepBOZR, 5350, 5670, false);
    Label2 = AddLabel(QStringLiteral("\u00d7"), 5140, 6345, 210);
    Label2->setAlignment(Qt::AlignCenter);
    spxSteepBVP = AddBox(m_shell.spxSteepBVP, 5350, 6345, true);
}

void SingleZoneEditorWindow::WireEvents()
{
    LensEditorShell& s = m_shell;
    // s refers to the member m_shell, and each connection uses this as its context, so the
    // reference lives exactly as long as the lambdas that use it.
    connect(chkToricBackSurface, &QCheckBox::clicked, this,
            [this, &s](bool on) { Run([&] { s.ToggleToricBackSurface(on); }); });
    // The base-curve box gets its own step handler. The power, diameter and steep base-curve boxes
    // share ApplyOnSpin.
    connect(spxBOZR, &Spinex1::Spin, this, [this, &s] { Run([&] { s.StepBaseCurve(); }); });
    for (Spinex1* box : {spxBVP, spxTD, spxSteepBOZR})
        connect(box, &Spinex1::Spin, this, [this, &s] { Run([&] { s.ApplyOnSpin(); }); });
    // Only Velora Varifocal reacts to spins of the steep power box. In the other designs its value
    // reaches the shell only through ReadForm.
    if (s.Design() == EditorDesign::VeloraVarifocal)
        connect(spxSteepBVP, &Spinex1::Spin, this, [this, &s] { Run([&] { s.SpinSteepPower(); }); });
}

// Copies all five widget values into the shell's matching boxes, so the shell always works on what
// is on screen.
void SingleZoneEditorWindow::ReadForm()
{
    m_shell.spxBOZR.value = spxBOZR->Value();
    m_shell.spxTD.value = spxTD->Value();
    m_shell.spxBVP.value = spxBVP->Value();
    m_shell.spxSteepBOZR.value = spxSteepBOZR->Value();
    m_shell.spxSteepBVP.value = spxSteepBVP->Value();
}

void SingleZoneEditorWindow::ShowForm()
{
    const LensEditorShell& s = m_shell;
    // Visibility and tick state are applied only for designs that have a toric box, which keeps a
    // box hidden by the constructor hidden.
    if (s.HasToricBox()) {
        chkToricBackSurface->setVisible(s.ToricBoxVisible);
        chkToricBackSurface->setChecked(s.ToricTicked);
    }
    ShowBox(spxBOZR, s.spxBOZR);
    ShowBox(spxTD, s.spxTD);
    ShowBox(spxBVP, s.spxBVP);
    ShowBox(spxSteepBOZR, s.spxSteepBOZR);
    ShowBox(spxSteepBVP, s.spxSteepBVP);
    // The two "×" labels do not go through ShowBox, so they follow SteepControlsVisible here.
    Label1->setVisible(s.SteepControlsVisible);
    Label2->setVisible(s.SteepControlsVisible);
}
