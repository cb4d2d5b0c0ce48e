/*
 * Shows the shared rigid material form with Save and Close buttons. Save has ReadRigidMatForm
 * check the fields into a fresh record. The first failing field gets the focus and nothing is
 * stored; otherwise the record is added and the program's list reloaded.
 */
#include "catalogue/frmAddRGP.h"

#include "catalogue/MaterialStore.h"
#include "catalogue/RigidMatForm.h"
#include "common/UiServices.h"

#include <QPushButton>

frmAddRGP::frmAddRGP(QWidget* parent)
    : MaterialWindow(parent, "frmAddRGP", QStringLiteral("Add New Rigid Lens Material"), false)
{
    form = new RigidMatForm(this);
    cmdUpdate = NewButton(QStringLiteral("&Save"), "cmdUpdate");
    cmdCancel = NewButton(QStringLiteral("Close"), "cmdCancel");
    LayOut(form, SaveAndClose(cmdUpdate, cmdCancel), QStringLiteral("1: "), 7680, 7440);

    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmAddRGP::cmdUpdate_Click()
{
    RigidMat material{};
    const RigidField failed = ReadRigidMatForm(form->Fields(), material);
    if (failed != RigidField::None) {
        form->FocusOn(failed);
        return;
    }
    // A negative result from DBAddRigidMat means the record was not added, and the list is left as
    // it was.
    if (DBAddRigidMat(material) < 0) {
        ShowMessage("The current rigid material has NOT been added to the database.", "Add to Database",
                    MsgIcon::Exclamation);
    } else {
        LoadRigidMatList();
        ShowMessage("Material added to the database.", "Rigid lens material > Add to Database");
    }
    // Focus moves to Close after either message, so Enter does not add the same material again.
    cmdCancel->setFocus();
}
