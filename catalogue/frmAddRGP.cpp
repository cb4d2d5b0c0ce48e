#include "catalogue/frmAddRGP.h"

#include "catalogue/CatalogueWidgets.h"
#include "catalogue/MaterialStore.h"
#include "catalogue/RigidMatForm.h"
#include "common/UiServices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAddRGP::frmAddRGP(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAddRGP"));
    setWindowTitle(QStringLiteral("Add New Rigid Lens Material"));
    UseWindowFont(this);
    PaintBackground(this, Qt::white);

    form = new RigidMatForm(this);
    cmdUpdate = new QPushButton(QStringLiteral("&Save"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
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
    layout->addWidget(PermeabilityNote(this, QStringLiteral("1: ")));
    resize(Px(7680), Px(7440));

    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    CentreOnScreen(this);
}

void frmAddRGP::cmdUpdate_Click()
{
    RigidMat material{};
    const RigidField failed = ReadRigidMatForm(form->Fields(), material);
    if (failed != RigidField::None) {
        form->FocusOn(failed);
        return;
    }
    if (DBAddRigidMat(material) < 0) {
        ShowMessage("The current rigid material has NOT been added to the database.", "Add to Database",
                    MsgIcon::Exclamation);
    } else {
        LoadRigidMatList();
        ShowMessage("Material added to the database.", "Rigid lens material > Add to Database");
    }
    cmdCancel->setFocus();
}
