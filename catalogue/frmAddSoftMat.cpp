#include "catalogue/frmAddSoftMat.h"

#include "catalogue/CatalogueWidgets.h"
#include "catalogue/MaterialStore.h"
#include "catalogue/SoftMatForm.h"
#include "common/UiServices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmAddSoftMat::frmAddSoftMat(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAddSoftMat"));
    setWindowTitle(QStringLiteral("Add New Soft Lens Material"));
    UseWindowFont(this);
    PaintSoftMaterialWindow(this);

    form = new SoftMatForm(this, false);
    cmdUpdate = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("&Save"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setAutoDefault(false);
    cmdCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form);
    layout->addLayout(buttons);
    layout->addWidget(rule);
    layout->addWidget(PermeabilityNote(this, QStringLiteral("<b>NOTE 1</b><br>")));
    resize(Px(6615), Px(6570));

    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    CentreOnScreen(this);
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
        return;
    }
    ShowMessage("Material added to the database.", "Add to Database");
    cmdCancel->setFocus();
}
