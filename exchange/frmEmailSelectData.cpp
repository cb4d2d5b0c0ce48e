#include "exchange/frmEmailSelectData.h"

#include "catalogue/ProgramFolder.h"
#include "common/Preferences.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/PatientStore.h"
#include "exchange/ExchangePackage.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmEmailSelectData::frmEmailSelectData(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Clinical Support"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(11745 / 15, 4920 / 15);
    auto* top = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Email Clinical Support"), this);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    top->addWidget(heading);
    top->addWidget(new QLabel(QStringLiteral("1.  Make sure the most recent topography has been imported to Corvia"), this));
    top->addWidget(new QLabel(QStringLiteral("2.  To create a zipfile to attach to an email, click Make Attachment;"), this));
    top->addWidget(new QLabel(QStringLiteral("select location for the attachment file."), this));
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdAttachment = new QPushButton(QStringLiteral("Make Attachment ..."), this);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(cmdAttachment);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    connect(cmdAttachment, &QPushButton::clicked, this, &frmEmailSelectData::OnMakeAttachment);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmEmailSelectData::OnMakeAttachment()
{
    const QString folder = ProgramFilePath(QStringLiteral("XMLExport"));
    QDir().mkpath(folder);
    const std::string start =
        (folder + QLatin1Char('/')).toStdString() + DefaultPackageName(UserDetails.AccountNumber, CurrentPatient.LastName);
    const std::string path = Ui().ChooseSaveFile("Make Attachment", start, "ZIP Files (*.zip);;All Files (*)");
    if (path.empty())
        return;
    bool made = false;
    {
        BusyPointer busy;
        made = MakeExportZip(path, CurrentPatient);
    }
    ShowMessage(made ? "ZIP file successfully created" : "Error: Couldnt create export file");
    DBSave(CurrentPatient, true);
}
