/*
 * Edits the current patient on the shared manual-entry form. It fills the fields from
 * CurrentPatient and enables Update once a field or the comments change. It saves by the row id
 * taken when the window opened, and it asks before Close drops changes.
 */
#include "mainwindow/frmEditPxManualData.h"

#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "spinex1/Spinex1.h"

#include <QPushButton>
#include <QTextEdit>

frmEditPxManualData::frmEditPxManualData(QWidget* parent)
    : ManualPatientForm({QStringLiteral("Edit Patient"), QStringLiteral("First name ......................"),
                         QStringLiteral("Last name ......................"), QStringLiteral("KERATOMETRY"),
                         QStringLiteral("SPECTACLE PRESCRIPTION"), QStringLiteral("RIGHT"), QStringLiteral("LEFT"),
                         QStringLiteral("Update"), 1, 10935, 9180, 7650},
                        parent)
{
    setObjectName(QStringLiteral("frmEditPxManualData"));
    // Every entry field of both eyes, and the comments box, feeds FieldChanged, which drives the
    // Update rule.
    for (bool left : {false, true})
        for (Spinex1* s : Eye(left).EntryFields())
            connect(s, &Spinex1::Change, this, &frmEditPxManualData::FieldChanged);
    connect(rtbComments, &QTextEdit::textChanged, this, &frmEditPxManualData::FieldChanged);

    // Filling is set while the fields are loaded, so FieldChanged ignores the change signals
    // raised by loading, and Update stays off.
    Entry().Filling = true;
    // Kept so that a save goes to this patient even if CurrentPatient changes while the window is
    // open.
    m_patientId = CurrentPatient.id;
    // An unticked eye is filled too (disabled), so a save keeps what it holds.
    ShowFields(FieldsFromPatient(CurrentPatient));
    ShowOcularRx(true, true);
    m_update.Disable();
    cmdSavePxDetails->setEnabled(false);
    Entry().Filling = false;
}

void frmEditPxManualData::FieldChanged()
{
    if (Entry().Filling)
        return;
    m_update.FieldChanged();
    cmdSavePxDetails->setEnabled(m_update.Enabled());
}

void frmEditPxManualData::Save()
{
    FinishSave(Entry().SavePatientEdits(ReadFields(), m_patientId));
}

void frmEditPxManualData::CloseClicked()
{
    // When nothing was changed, Close unloads at once. Cancel, or any other answer than Yes or No,
    // keeps the window open with its edits.
    if (!m_update.Enabled()) {
        Unload();
        return;
    }
    switch (Ui().MsgBox("VALUES HAVE BEEN CHANGED: Do you want to save the changes?", "Edit Patient Details",
                        MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case MsgAnswer::Yes: Save(); break; // a failed check keeps the window open with the edits
    case MsgAnswer::No: Unload(); break;
    default: break;
    }
}
