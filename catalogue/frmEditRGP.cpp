#include "catalogue/frmEditRGP.h"

#include "catalogue/CatalogueWidgets.h"
#include "catalogue/MaterialStore.h"
#include "catalogue/RecordBrowserFrame.h"
#include "catalogue/RigidMatForm.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmEditRGP::frmEditRGP(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_browser(RigidMatList, Browser::FirstRule::FromPositionTwo)
{
    setObjectName(QStringLiteral("frmEditRGP"));
    setWindowTitle(QStringLiteral("Edit and Update Rigid Lens Materials"));
    UseWindowFont(this);
    PaintBackground(this, Qt::white);

    form = new RigidMatForm(this);
    browser = new RecordBrowserFrame(this, "lblTitle", false);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(browser);
    bottom->addStretch();
    bottom->addWidget(cmdCancel, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form);
    layout->addLayout(bottom);
    layout->addWidget(rule);
    layout->addWidget(PermeabilityNote(this, QStringLiteral("1: ")));
    resize(Px(7455), Px(8010));

    const std::pair<QPushButton*, Browser::Move> moves[] = {{browser->cmdFirst, Browser::Move::First},
                                                            {browser->cmdPrevious, Browser::Move::Previous},
                                                            {browser->cmdNext, Browser::Move::Next},
                                                            {browser->cmdLast, Browser::Move::Last}};
    for (const auto& [button, move] : moves)
        connect(button, &QPushButton::clicked, this, [this, move] {
            if (const int k = m_browser.Target(move))
                ShowEntry(k);
        });
    connect(browser->cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(browser->cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(form, &RigidMatForm::edited, this, [this] { browser->cmdUpdate->setEnabled(true); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    // The program's list is read afresh from the table.
    DBFindAllRigidMatSimple(RigidMatList);
    browser->SetRecordButtons(!RigidMatList.Empty());
    if (!RigidMatList.Empty())
        ShowEntry(1);
    CentreOnScreen(this);
}

bool frmEditRGP::ShowEntry(int k)
{
    if (!DBFindRigidMatByID(RigidMatList(k).mat_id, m_record))
        return false;
    form->ShowRigidMat(m_record);
    m_browser.SetPosition(k);
    browser->SetLabel(m_browser.Label());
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
    m_record.mat_id = m_browser.Current().mat_id;
    if (!DBUpdateRigidMat(m_record))
        return;
    LoadRigidMatList();
    const int p = m_browser.Position();
    const std::string name = p <= RigidMatList.Count() ? RigidMatList(p).mat_name.Trimmed() : m_record.mat_name.Trimmed();
    ShowMessage("The rigid material " + name + " has been updated.", "Update");
}

void frmEditRGP::cmdDelete_Click()
{
    if (m_browser.Empty())
        return;
    const RigidMatSimple entry = m_browser.Current();
    if (!ConfirmMaterialDelete(entry.mat_id, true, entry.mat_name.Raw()))
        return;
    if (!DBDeleteRigidMatByID(entry.mat_id))
        return;
    ShowMessage("The rigid material " + entry.mat_name.Trimmed() + " has been deleted.", "Delete");
    m_browser.RemoveCurrent();
    if (m_browser.Empty()) {
        browser->SetRecordButtons(false);
        form->ClearRigidMatForm();
        browser->SetLabel("No record");
        return;
    }
    ShowEntry(m_browser.Position());
}
