/*
 * The Qt window of the multi-curve and keratoconus editors. It places each control by twips and
 * mirrors each of the editor's EditorBox fields in a Spinex1. Spins, focus loss and buttons each
 * send one editor operation through Run. ReadForm copies the typed values into the editor before
 * the operation, and ShowForm copies values, visibility and captions back afterwards. ShowForm
 * also rearranges the zone table when the toric layout needs the steep column.
 */
#include "editors/MultiCurveEditorWindow.h"

#include "spinex1/Spinex1.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Zone row k starts 330 twips below the one before it, so row 5 starts at 6720.
constexpr int FirstRowTop = 5400;
constexpr int RowHeight = 330;
} // namespace

MultiCurveEditorWindow::MultiCurveEditorWindow(bool keratoconus, QWidget* parent)
    : LensEditorWindow(parent), m_editor(keratoconus)
{
    setWindowTitle(QString::fromLatin1(m_editor.WindowTitle()));
    // 1023 by 698 pixels at 15 twips per pixel.
    setFixedSize(15345 / 15, 10470 / 15);
    BuildPatientPanel(QStringLiteral("Reading Add:"));
    BuildMaterialBoxes(3840, 4170);
    BuildZoneTable();
    BuildPowerAndOverRefraction();
    BuildButtons(QStringLiteral("Save"), false);
    BuildPictures(8490, 30, 6780);
    lblMatchLines = AddLabel(QString(), 1860, 9500, 6400, 600);
    lblMatchLines->setWordWrap(true);
    // Only the non-keratoconus window shows the match lines, and ShowForm sets their text only
    // there.
    lblMatchLines->setVisible(!keratoconus);
    WireShellEvents(true);
    WireEvents();
}

void MultiCurveEditorWindow::BuildZoneTable()
{
    const MultiCurveEditor& e = m_editor;
    // The caption reaches into the left margin and ends beside its box, which stands in the
    // radius column, leaving room for the suggestion button and its note.
    QLabel* countLabel = AddLabel(QStringLiteral("Number of  back surface radii:"), 120, 4560, 3150 - 60 - 120);
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spxN = AddBox(e.spxN, 3150, 4560, false, 800);
    // The keratoconus window replaces the count with a total-diameter box. The other window gets
    // the suggestion button instead. WireEvents, ReadForm and ShowForm test these pointers to tell
    // the two windows apart.
    if (e.Keratoconus()) {
        countLabel->hide();
        spxN->hide();
        spxN->SetSpinButtonVisible(false);
        AddLabel(QStringLiteral("Lens diameter ..........................."), 1860, 4560, 2700);
        spxKeraTD = AddBox(e.spxKeraTD, 4560, 4560, false, 1100);
    } else {
        cmdSuggestC4C5 = new QPushButton(this);
        Place(cmdSuggestC4C5, 4050, 4530, 1500, 345);
        lblSuggest = AddLabel(QString(), 5610, 4440, 8490 - 60 - 5610, 600);
        lblSuggest->setWordWrap(true);
    }
    Label27 = AddLabel(QStringLiteral("r"), 3150, 5130, 600);
    Label1_3 = AddLabel(QStringLiteral("rS"), 4290, 5130, 600);
    Label30 = AddLabel(QStringLiteral("d"), 4620, 5130, 600);
    for (int k = 0; k < MultiCurveEditor::Rows; ++k) {
        const int top = FirstRowTop + k * RowHeight;
        spxR[k] = AddBox(e.spxR[k], 3150, top, false, 950);
        lblX[k] = AddLabel(QStringLiteral("\u00d7"), 4140, top, 120);
        // The steep radius and the diameter share a column, as do × and the colon. ShowForm moves
        // the diameter and colon right in the toric layout so the steep column fits between.
        spxRS[k] = AddBox(e.spxRS[k], 4290, top, false, 950);
        lblColon[k] = AddLabel(QStringLiteral(":"), 4140, top, 120);
        spxD[k] = AddBox(e.spxD[k], 4290, top, false, 950);
        for (Spinex1* box : {spxR[k], spxRS[k], spxD[k]})
            box->SetLocked(false);
    }
}

void MultiCurveEditorWindow::BuildPowerAndOverRefraction()
{
    const MultiCurveEditor& e = m_editor;
    // The power row sits 120 twips below the last zone row, at 7170.
    const int powerTop = FirstRowTop + MultiCurveEditor::Rows * RowHeight + 120;
    AddLabel(e.Keratoconus() ? QStringLiteral("Power ...............") : QStringLiteral("F'v:"), 1860, powerTop, 1200);
    spxBVP = AddBox(e.spxBVP, 3150, powerTop, true, 950);
    Label18 = AddLabel(QStringLiteral("\u00d7"), 4140, powerTop, 120);
    spxSteepBVP = AddBox(e.spxSteepBVP, 4290, powerTop, true, 950);
    spxFSTcyl = AddBox(e.spxFSTcyl, 3150, 7740, true, 950);
    lblFSTslash = AddLabel(QStringLiteral("/"), 4140, 7740, 120);
    lblFSTx = AddLabel(QStringLiteral("\u00d7"), 5270, 7740, 120);
    spxFSTaxis = AddBox(e.spxFSTaxis, 5400, 7740, false, 950);
    // Hidden until ShowForm sees FrontToricShown.
    lblFSTslash->hide();
    lblFSTx->hide();

    chkOverRefract = new QCheckBox(QStringLiteral("Incorporate over-refraction"), this);
    Place(chkOverRefract, 3600, 8160, 3000, 300);
    Label20 = AddLabel(QStringLiteral("Over-refraction:"), 3600, 8490, 1800);
    spxSphOR = AddBox(e.spxSphOR, 3600, 8760, true, 950);
    lblSlashOR = AddLabel(QStringLiteral("/"), 4570, 8760, 120);
    spxCylOR = AddBox(e.spxCylOR, 4700, 8760, true, 950);
    lblXOR = AddLabel(QStringLiteral("\u00d7"), 5670, 8760, 120);
    spxAxisOR = AddBox(e.spxAxisOR, 5800, 8760, false, 950);
    spxAxisOR->SetLocked(false);
    cmdIncOR = new QPushButton(QStringLiteral("Incorporate in Lens Power"), this);
    Place(cmdIncOR, 3600, 9090, 3150, 345);
}

void MultiCurveEditorWindow::WireEvents()
{
    MultiCurveEditor& e = m_editor;
    connect(spxN, &Spinex1::Spin, this, [this, &e] { Run([&] { e.ChangeZoneCount(); }); });
    for (int k = 0; k < MultiCurveEditor::Rows; ++k) {
        // The row is passed on so that only row 0 steps the power with the radius.
        connect(spxR[k], &Spinex1::Spin, this, [this, &e, k] { Run([&] { e.StepBaseCurve(k); }); });
        connect(spxRS[k], &Spinex1::Spin, this, [this, &e, k] { Run([&] { e.StepSteepBaseCurve(k); }); });
        // A diameter step only re-applies the lens.
        connect(spxD[k], &Spinex1::Spin, this, [this, &e] { Run([&] { e.ApplyOnSpin(); }); });
        WireTypedZone(spxR[k], e.spxR[k]);
        WireTypedZone(spxRS[k], e.spxRS[k]);
        WireTypedZone(spxD[k], e.spxD[k]);
    }
    connect(spxBVP, &Spinex1::Spin, this, [this, &e] { Run([&] { e.ApplyOnSpin(); }); });
    connect(chkOverRefract, &QCheckBox::clicked, this, [this, &e](bool on) { Run([&] { e.ToggleOverRefraction(on); }); });
    connect(cmdIncOR, &QPushButton::clicked, this, [this, &e] { Run([&] { e.IncorporateOverRefraction(); }); });
    if (cmdSuggestC4C5)
        connect(cmdSuggestC4C5, &QPushButton::clicked, this, [this, &e] { Run([&] { e.SuggestBasicDesign(); }); });
    if (spxKeraTD)
        connect(spxKeraTD, &Spinex1::Spin, this, [this, &e] { Run([&] { e.SetKeraDiameters(); }); });
}

void MultiCurveEditorWindow::WireTypedZone(Spinex1* box, const EditorBox& shown)
{
    // Runs only when the box differs from the editor's copy as last shown, so leaving an untouched
    // box does nothing. shown refers to a member of m_editor, which lives as long as the window.
    connect(box, &Spinex1::LostFocus, this, [this, box, &shown] {
        if (box->Value() != shown.value)
            Run([this] { m_editor.ApplyTypedZone(); });
    });
}

void MultiCurveEditorWindow::ReadForm()
{
    MultiCurveEditor& e = m_editor;
    // Only values go into the editor. Visibility is decided by the editor alone.
    e.spxN.value = spxN->Value();
    ReadColumn(spxR, e.spxR);
    ReadColumn(spxRS, e.spxRS);
    ReadColumn(spxD, e.spxD);
    e.spxBVP.value = spxBVP->Value();
    e.spxSteepBVP.value = spxSteepBVP->Value();
    e.spxFSTcyl.value = spxFSTcyl->Value();
    e.spxFSTaxis.value = spxFSTaxis->Value();
    e.spxSphOR.value = spxSphOR->Value();
    e.spxCylOR.value = spxCylOR->Value();
    e.spxAxisOR.value = spxAxisOR->Value();
    if (spxKeraTD)
        e.spxKeraTD.value = spxKeraTD->Value();
}

void MultiCurveEditorWindow::ShowForm()
{
    const MultiCurveEditor& e = m_editor;
    const bool toric = e.ToricLayout;
    ShowBox(spxN, e.spxN);
    if (e.Keratoconus())
        spxN->hide();
    // The toric layout labels the radius column rF and moves the d heading right, over the shifted
    // diameters.
    Label27->setText(toric ? QStringLiteral("rF") : QStringLiteral("r"));
    Label1_3->setVisible(toric);
    Place(Label30, toric ? 5670 : 4620, 5130, 600, 255);
    ShowColumn(spxR, e.spxR);
    ShowColumn(spxRS, e.spxRS);
    ShowColumn(spxD, e.spxD);
    for (int k = 0; k < MultiCurveEditor::Rows; ++k) {
        const int top = FirstRowTop + k * RowHeight;
        // × shows only between a visible radius pair, and the colon only before a visible
        // diameter.
        lblX[k]->setVisible(e.spxRS[k].visible);
        lblColon[k]->setVisible(e.spxD[k].visible);
        Place(lblColon[k], toric ? 5235 : 4140, top, 120, 255);
        Place(spxD[k], toric ? 5370 : 4290, top, 950, 300);
    }
    ShowBox(spxBVP, e.spxBVP);
    ShowBox(spxSteepBVP, e.spxSteepBVP);
    Label18->setVisible(e.spxSteepBVP.visible);
    ShowBox(spxFSTcyl, e.spxFSTcyl);
    ShowBox(spxFSTaxis, e.spxFSTaxis);
    lblFSTslash->setVisible(e.FrontToricShown);
    lblFSTx->setVisible(e.FrontToricShown);
    chkOverRefract->setVisible(e.OverRefractVisible);
    chkOverRefract->setChecked(e.OverRefractTicked);
    // The captions and button of the over-refraction follow the same flag as its boxes.
    for (QWidget* w : std::initializer_list<QWidget*>{Label20, lblSlashOR, lblXOR, cmdIncOR})
        w->setVisible(e.OverRefractControlsShown);
    ShowBox(spxSphOR, e.spxSphOR);
    ShowBox(spxCylOR, e.spxCylOR);
    ShowBox(spxAxisOR, e.spxAxisOR);
    if (cmdSuggestC4C5) {
        cmdSuggestC4C5->setVisible(e.SuggestVisible);
        lblSuggest->setVisible(e.SuggestVisible);
        cmdSuggestC4C5->setText(QString::fromStdString(e.SuggestCaption));
        lblSuggest->setText(QString::fromStdString(e.SuggestText));
        lblMatchLines->setText(QString::fromStdString(e.MatchLines));
    }
    if (spxKeraTD)
        ShowBox(spxKeraTD, e.spxKeraTD);
    cmdEditClose->setText(QString::fromStdString(e.CloseCaption));
    // After a failed range check, focus goes to the faulty box. A diameter fault in zone 3 gives
    // FaultKind "diam" and row 2, so spxD[2] gets the focus.
    if (e.RangeError && e.FaultRow >= 0 && e.FaultRow < MultiCurveEditor::Rows)
        (e.FaultKind == "rad" ? spxR : spxD)[static_cast<std::size_t>(e.FaultRow)]->setFocus();
}
