#include "catalogue/frmEditSoftMat.h"

#include "catalogue/CatalogueWidgets.h"
#include "catalogue/MaterialStore.h"
#include "catalogue/RecordBrowserFrame.h"
#include "catalogue/SoftMatForm.h"
#include "common/UiServices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmEditSoftMat::frmEditSoftMat(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_browser(m_list, Browser::FirstRule::AnyButFirst)
{
    setObjectName(QStringLiteral("frmEditSoftMat"));
    setWindowTitle(QStringLiteral("Edit and Update Soft Contact Lens Materials"));
    UseWindowFont(this);
    PaintSoftMaterialWindow(this);

    form = new SoftMatForm(this, true);
    browser = new RecordBrowserFrame(this, "lblIndicator", true);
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
    layout->addWidget(PermeabilityNote(this, QStringLiteral("<b>Notes</b><br>1: ")));
    resize(Px(6180), Px(8295));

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
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    DBFindAllSoftMatSimple(m_list);
    browser->SetRecordButtons(!m_list.Empty());
    if (!m_list.Empty())
        ShowEntry(1);
    CentreOnScreen(this);
}

bool frmEditSoftMat::ShowEntry(int k)
{
    if (!DBFindSoftMatByID(m_list(k).mat_id, m_record))
        return false;
    form->ShowSoftMat(m_record);
    m_browser.SetPosition(k);
    browser->SetLabel(m_browser.Label());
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
    m_list(m_browser.Position()).mat_name = m_record.mat_name;
    ShowMessage("Soft lens material " + m_record.mat_name.Trimmed() + " has been updated.",
                "Update Soft Lens Material");
}

void frmEditSoftMat::cmdDelete_Click()
{
    if (m_browser.Empty())
        return;
    const SoftMatSimple entry = m_browser.Current();
    if (!ConfirmMaterialDelete(entry.mat_id, false, entry.mat_name.Raw()))
        return;
    if (!DBDeleteSoftMatByID(entry.mat_id))
        return;
    ShowMessage("The soft material " + entry.mat_name.Trimmed() + " has been deleted.", "Delete");
    m_browser.RemoveCurrent();
    if (m_browser.Empty()) {
        browser->SetRecordButtons(false);
        form->ClearSoftMatForm();
        browser->SetLabel("No record");
        return;
    }
    ShowEntry(m_browser.Position());
}
