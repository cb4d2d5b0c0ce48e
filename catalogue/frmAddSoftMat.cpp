/*
 * Shows the soft material form in its add shape with Save and Close buttons. Save checks the
 * fields through ReadAddSoftMatForm, puts the focus on the first failing field, and otherwise adds
 * the record. Unlike the rigid window, it does not reload any list and its Close calls close()
 * rather than reject().
 */
#include "catalogue/frmAddSoftMat.h"

#include "catalogue/MaterialStore.h"
#include "catalogue/SoftMatForm.h"
#include "common/UiServices.h"

#include <QPushButton>
#include <QStyle>

frmAddSoftMat::frmAddSoftMat(QWidget* parent)
    : MaterialWindow(parent, "frmAddSoftMat", QStringLiteral("Add New Soft Lens Material"), true)
{
    form = new SoftMatForm(this, false);
    cmdUpdate = NewButton(QStringLiteral("&Save"), "cmdUpdate");
    cmdUpdate->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdCancel = NewButton(QStringLiteral("&Close"), "cmdCancel");
    cmdCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    LayOut(form, SaveAndClose(cmdUpdate, cmdCancel), QStringLiteral("<b>NOTE 1</b><br>"), 6615, 6570);

    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

void frmAddSoftMat::cmdUpdate_Click()
{
    SoftMat material{};
    const SoftField failed = ReadAddSoftMatForm(form->Fields(), material);
    if (failed != SoftField::None) {
        form->FocusOn(failed);
        return;
    }
    if (DBAddSoftMat(material) < 0) {
        ShowMessage("The current soft material has NOT been added to the database.", "Add to Database",
                    MsgIcon::Exclamation);
        // On a failed add the focus stays where it was, so Save can be pressed again.
        return;
    }
    ShowMessage("Material added to the database.", "Add to Database");
    // Focus moves to Close only after a successful add.
    cmdCancel->setFocus();
}
