/*
 * Browses the program's rigid material list, which is re-read when the window opens. Each entry
 * shown is fetched whole by its id into m_record. Any key in the form enables Update, which checks
 * the fields into m_record, rewrites that row, reloads the list and names the material.
 */
#include "catalogue/frmEditRGP.h"

#include "catalogue/MaterialStore.h"
#include "catalogue/RigidMatForm.h"
#include "common/WorkingState.h"

frmEditRGP::frmEditRGP(QWidget* parent)
    : MaterialEditWindow(parent, "frmEditRGP", QStringLiteral("Edit and Update Rigid Lens Materials"), false,
                         RigidMatList, Browser::FirstRule::FromPositionTwo, "lblTitle", false)
{
    form = new RigidMatForm(this);
    LayOutBrowser(form, QStringLiteral("1: "), 7455, 8010);
    connect(form, &RigidMatForm::edited, this, [this] { browser->cmdUpdate->setEnabled(true); });

    // The program's list is read afresh from the table.
    DBFindAllRigidMatSimple(RigidMatList);
    ShowFirstEntry();
}

bool frmEditRGP::ShowEntry(int k)
{
    // The short list entry carries only the id, so a failed lookup shows nothing and returns false
    // to the browser.
    if (!DBFindRigidMatByID(RigidMatList(k).mat_id, m_record))
        return false;
    form->ShowRigidMat(m_record);
    ShowPosition(k);
    return true;
}

void frmEditRGP::cmdUpdate_Click()
{
    if (m_browser.Empty())
        return;
    const RigidField failed = ReadRigidMatForm(form->Fields(), m_record);
    if (failed != RigidField::None) {
        form->FocusOn(failed);
        return;
    }
    // The id comes from the entry the browser shows, so the rewrite goes to that row.
    m_record.mat_id = m_browser.Current().mat_id;
    if (!DBUpdateRigidMat(m_record))
        return;
    LoadRigidMatList();
    const int p = m_browser.Position();
    // After the reload the browser's position may lie past the list's end; then the name comes
    // from the record just written.
    const std::string name = p <= RigidMatList.Count() ? RigidMatList(p).mat_name.Trimmed() : m_record.mat_name.Trimmed();
    ShowMessage("The rigid material " + name + " has been updated.", "Update");
}

bool frmEditRGP::DBDelete(int matId) { return DBDeleteRigidMatByID(matId); }

void frmEditRGP::ClearForm() { form->ClearRigidMatForm(); }
