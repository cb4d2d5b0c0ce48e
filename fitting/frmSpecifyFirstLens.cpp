/*
 * Sets up a freeform diagnostic lens in FittingLenses(6). Choosing a base curve asks
 * SetFreeformDiagnosticLens for a starting lens and fills the zone rows from it. Editing rows or
 * power enables Apply, which writes the zones back through ApplyFreeformZones. m_filling marks
 * programmatic fills so they do not count as edits. Closing with unapplied edits asks whether to
 * keep them.
 */
#include "fitting/frmSpecifyFirstLens.h"

#include "catalogue/MaterialStore.h"
#include "common/FittingLenses.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "engine/FreeformLens.h"
#include "fitting/FittingWidgets.h"
#include "fitting/QuadSymPanel.h"
#include "fitting/QuadrantRows.h"
#include "spinex1/Spinex1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

frmSpecifyFirstLens::frmSpecifyFirstLens(QWidget* parent) : QDialog(parent)
{
    // The guard covers the whole setup, so the signals from the initial values below leave Apply
    // disabled.
    m_filling = true;
    setObjectName(QStringLiteral("frmSpecifyFirstLens"));
    setWindowTitle(QStringLiteral("Specify Custom Freeform Lens"));
    auto* v = new QVBoxLayout(this);
    auto* heading = MakeLabel(this, QStringLiteral("Keratoconus Freeform Diagnostic Lens"), "lblHeading");
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    v->addWidget(heading);
    auto* top = new QGridLayout;
    cmbBOZR = new QComboBox(this);
    cmbBOZR->setObjectName(QStringLiteral("cmbBOZR"));
    cmbBOZR->addItem(QStringLiteral("Select"));
    // Entry i holds 4.8 + 0.1 × (i - 1): entry 1 is 4.80 and entry 3 is 5.00. With "Select" at
    // index 0, the combo index equals the curve number passed on to SetFreeformDiagnosticLens.
    for (int i = 1; i <= FreeformBaseCurveCount; ++i)
        cmbBOZR->addItem(Q(Format(4.8 + 0.1 * (i - 1), "#0.00 ")));
    auto* cmdApplySelection = new QPushButton(QStringLiteral("Suggest Initial Lens >>>"), this);
    cmdApplySelection->setObjectName(QStringLiteral("cmdApplySelection"));
    top->addWidget(MakeLabel(this, QStringLiteral("Base curve:")), 0, 0);
    top->addWidget(cmbBOZR, 0, 1);
    top->addWidget(cmdApplySelection, 0, 2);
    spxNumBSCurves = MakeSpin(this, "spxNumBSCurves", {1, 5, 1, 0, false, true, 3});
    top->addWidget(MakeLabel(this, QStringLiteral("Number of back surface radii:")), 1, 0);
    top->addWidget(spxNumBSCurves, 1, 1);
    v->addLayout(top);
    m_rows = new QuadrantRows(this);
    v->addWidget(m_rows);
    auto* bottom = new QGridLayout;
    spxBVP = MakeSpin(this, "spxBVP", {-60, 60, 0.25, 2, true, true, 0});
    bottom->addWidget(MakeLabel(this, QStringLiteral("Lens back vertex power:")), 0, 0);
    bottom->addWidget(spxBVP, 0, 1);
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    bottom->addWidget(cmdApply, 1, 2);
    bottom->addWidget(cmdClose, 1, 3);
    v->addLayout(bottom);

    connect(cmdApplySelection, &QPushButton::clicked, this, &frmSpecifyFirstLens::cmdApplySelection_Click);
    // Picking a base curve suggests the lens at once, just as the button does.
    connect(cmbBOZR, &QComboBox::activated, this, &frmSpecifyFirstLens::cmdApplySelection_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmSpecifyFirstLens::cmdApply_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSpecifyFirstLens::reject);
    connect(m_rows, &QuadrantRows::Edited, this, &frmSpecifyFirstLens::Edited);
    connect(spxBVP, &Spinex1::Change, this, &frmSpecifyFirstLens::Edited);
    connect(spxBVP, &Spinex1::Spin, this, &frmSpecifyFirstLens::Edited);
    // The count box holds a double, so it is rounded before that many rows are shown.
    connect(spxNumBSCurves, &Spinex1::Spin, this,
            [this] { m_rows->ShowRows(static_cast<int>(std::lround(spxNumBSCurves->Value())), MaxQuadrantZones); });

    // the freeform lens is worked out over a rigid material's index, so it gets the default one
    bool found = false;
    if (!SetLensMaterial(FittingLenses(6), "Brevan RV", "Blue", found))
        ShowMessage("Freeform lens: Material Brevan RV with Tint = Blue not found. Call Technical Support.");
    // The rigid flag is set even if the material lookup failed.
    FittingLenses(6).is_rigid_lens = true;
    m_rows->ShowRows(3, MaxQuadrantZones);
    spxBVP->SetValue(0);
    // Apply stays disabled until the user edits something.
    cmdApply->setEnabled(false);
    CentreInTwips(this, 9000, 6000);
    m_filling = false;
}

void frmSpecifyFirstLens::Edited()
{
    if (!m_filling)
        cmdApply->setEnabled(true);
}

void frmSpecifyFirstLens::cmdApplySelection_Click()
{
    const int index = cmbBOZR->currentIndex();
    // Index 0 is the "Select" placeholder, and -1 means nothing is chosen.
    if (index < 1) {
        ShowMessage("Select a valid base curve");
        return;
    }
    LensRecord& lens = FittingLenses(6);
    // On failure the rows and count are left as they were.
    if (!SetFreeformDiagnosticLens(lens, index, spxBVP->Value()))
        return;
    // Filling the rows from the suggested lens is not an edit, so the Apply state is unchanged.
    m_filling = true;
    spxNumBSCurves->SetValue(lens.back_surface.n);
    m_rows->ShowRows(lens.back_surface.n, MaxQuadrantZones);
    m_rows->FillFrom(lens.back_surface);
    m_filling = false;
}

bool frmSpecifyFirstLens::cmdApply_Click()
{
    // The rounded count is clamped to the array size; for example, 2.6 gives 3 and 0 gives 1.
    const int n = std::clamp(static_cast<int>(std::lround(spxNumBSCurves->Value())), 1, MaxQuadrantZones);
    // Only the first n zones are read from the rows; the rest keep their default values.
    QuadrantZone zones[MaxQuadrantZones];
    for (int i = 0; i < n; ++i)
        zones[i] = m_rows->Zone(i);
    if (!ApplyFreeformZones(FittingLenses(6), n, zones, spxBVP->Value()))
        return false; // told; Apply stays enabled
    cmdApply->setEnabled(false);
    return true;
}

// Close and Escape both arrive here. Yes applies first and stays open if that fails; Cancel stays
// open; No closes without applying.
void frmSpecifyFirstLens::reject()
{
    if (cmdApply->isEnabled()) {
        const MsgAnswer a = Ui().MsgBox("Lens parameters have been changed. Do you want to keep the new values?",
                                        "Specify Initial Freeform Lens", MsgButtons::YesNoCancel, MsgIcon::Question);
        if (a == MsgAnswer::Cancel || (a == MsgAnswer::Yes && !cmdApply_Click()))
            return;
    }
    QDialog::reject();
}
