/*
 * Browses a soft material list of the window's own, read once the form is built. Each entry shown
 * is fetched whole by its id into m_record. Update reads the form into m_record, rewrites that row
 * by the browser's current id and copies the new name into the list in place, rather than
 * re-reading it.
 */
#include "catalogue/frmEditSoftMat.h"

#include "catalogue/MaterialStore.h"
#include "catalogue/SoftMatForm.h"

frmEditSoftMat::frmEditSoftMat(QWidget* parent)
    : MaterialEditWindow(parent, "frmEditSoftMat", QStringLiteral("Edit and Update Soft Contact Lens Materials"), true,
                         m_list, Browser::FirstRule::AnyButFirst, "lblIndicator", true)
{
    form = new SoftMatForm(this, true);
    LayOutBrowser(form, QStringLiteral("<b>Notes</b><br>1: "), 6180, 8295);

    DBFindAllSoftMatSimple(m_list);
    ShowFirstEntry();
}

bool frmEditSoftMat::ShowEntry(int k)
{
    if (!DBFindSoftMatByID(m_list(k).mat_id, m_record))
        return false;
    form->ShowSoftMat(m_record);
    ShowPosition(k);
    return true;
}

void frmEditSoftMat::cmdUpdate_Click()
{
    if (m_browser.Empty())
        return;
    ReadEditSoftMatForm(form->Fields(), m_record);
    m_record.mat_id = m_browser.Current().mat_id;
    if (!DBUpdateSoftMat(m_record))
        return;
    // Only the name is copied back, so the browser's entry shows the new name without another
    // query.
    m_list(m_browser.Position()).mat_name = m_record.mat_name;
    ShowMessage("Soft lens material " + m_record.mat_name.Trimmed() + " has been updated.",
                "Update Soft Lens Material");
}

bool frmEditSoftMat::DBDelete(int matId) { return DBDeleteSoftMatByID(matId); }

void frmEditSoftMat::ClearForm() { form->ClearSoftMatForm(); }
