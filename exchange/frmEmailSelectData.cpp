/*
 * Builds the clinical-support window for CurrentPatient and makes the exchange package from it.
 * SetupPrintForm fills a scrollable check-box list per eye and records, index for index, the lens
 * id each box stands for, which BuildLensIdList reads back. Make Attachment asks where to save;
 * Email builds at a fixed path with the eye notes added to the patient's notes for that package
 * only, opens the email window, then restores the notes. The notes panel, eye lists and Email
 * button start hidden.
 */
#include "exchange/frmEmailSelectData.h"

#include "catalogue/ProgramFolder.h"
#include "common/FixedText.h"
#include "common/Preferences.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/PatientStore.h"
#include "exchange/ExchangePackage.h"
#include "exchange/frmEmail.h"
#include "orders/LensListRows.h"
#include "orders/OrderRecords.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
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

    Picture1 = new QWidget(this);
    auto* notes = new QVBoxLayout(Picture1);
    // Trimming the parts and then the joined text drops the blank left by a missing part: an empty
    // first name and "Lee" give " Lee", then "LEE".
    const std::string name = TrimBlanks(TrimBlanks(CurrentPatient.FirstName) + " " + TrimBlanks(CurrentPatient.LastName));
    lblPx = new QLabel(QStringLiteral("Patient: ") + QString::fromStdString(name).toUpper(), Picture1);
    notes->addWidget(lblPx);
    notes->addWidget(new QLabel(QStringLiteral("Please fill in all information below or add notes:"), Picture1));
    auto* eyes = new QHBoxLayout;
    auto eyeBoxes = [&](const char* caption, QLineEdit*& lensRef, QLineEdit*& va, QLineEdit*& refraction,
                        QLineEdit*& other) {
        auto* frame = new QGroupBox(QString::fromLatin1(caption), Picture1);
        auto* grid = new QGridLayout(frame);
        int row = 0;
        // Each pair binds a caption to the member to fill, so *box below sets txtRtLensRef and the
        // rest in the order given, one grid row each.
        for (auto [label, box] : {std::pair{"Order date / reference of lens being worn:", &lensRef},
                                  std::pair{"Vision: 6/", &va}, std::pair{"(Over) Refraction:", &refraction},
                                  std::pair{"Other:", &other}}) {
            grid->addWidget(new QLabel(QString::fromLatin1(label), frame), row, 0);
            *box = new QLineEdit(frame);
            grid->addWidget(*box, row++, 1);
        }
        eyes->addWidget(frame);
    };
    eyeBoxes("Right eye", txtRtLensRef, txtRtVA, txtRtRefraction, txtRtOtherNotes);
    eyeBoxes("Left eye", txtLtLensRef, txtLtVA, txtLtRefraction, txtLtOtherNotes);
    notes->addLayout(eyes);
    top->addWidget(Picture1);
    Picture1->setVisible(false);

    auto* lists = new QHBoxLayout;
    for (int e = 0; e < 2; ++e) {
        fmEye[e] = new QGroupBox(e == 0 ? QStringLiteral("Right") : QStringLiteral("Left"), this);
        auto* row = new QHBoxLayout(fmEye[e]);
        listPanel[e] = new QScrollArea(fmEye[e]);
        listPanel[e]->setFixedSize(LensListWidth / LensListTwips, LensListHeight / LensListTwips);
        listPanel[e]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        listPanel[e]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        listPanel[e]->setFrameShape(QFrame::NoFrame);
        row->addWidget(listPanel[e]);
        Command1[e] = new QPushButton(QStringLiteral("Clear"), fmEye[e]);
        row->addWidget(Command1[e], 0, Qt::AlignTop);
        // e is captured by value and the vector is read at click time, so Clear reaches the boxes
        // of the latest SetupPrintForm.
        connect(Command1[e], &QPushButton::clicked, this, [this, e] {
            for (QCheckBox* box : e == 0 ? chkRight : chkLeft)
                box->setChecked(false);
        });
        lists->addWidget(fmEye[e]);
        fmEye[e]->setVisible(false);
    }
    top->addLayout(lists);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdAttachment = new QPushButton(QStringLiteral("Make Attachment ..."), this);
    cmdEmail = new QPushButton(QStringLiteral("Email ..."), this);
    cmdEmail->setVisible(false);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(cmdAttachment);
    buttons->addWidget(cmdEmail);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    connect(cmdAttachment, &QPushButton::clicked, this, &frmEmailSelectData::OnMakeAttachment);
    connect(cmdEmail, &QPushButton::clicked, this, &frmEmailSelectData::OnEmail);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetupPrintForm();
}

void frmEmailSelectData::SetupPrintForm()
{
    PrintSelectRules rows;
    rows.Build(CurrentPatient);
    for (int e = 0; e < 2; ++e) {
        const bool right = e == 0;
        const PrintSelectRules::Eye& eye = rows.EyeOf(right);
        LensListRows list = BuildLensListRows(eye, right, [](QWidget* content) { return new QCheckBox(content); });
        std::vector<QCheckBox*>& boxes = right ? chkRight : chkLeft;
        boxes.clear();
        m_lensIds[e].clear();
        // Box k is paired with eye.lenses[k], so the list builder has to make its buttons in lens
        // order, one per lens.
        for (std::size_t k = 0; k < list.buttons.size(); ++k) {
            boxes.push_back(static_cast<QCheckBox*>(list.buttons[k]));
            m_lensIds[e].push_back(eye.lenses[k].id);
        }
        // QScrollArea::setWidget takes ownership of the content and deletes any widget it held
        // before.
        listPanel[e]->setWidget(list.content);
    }
}

std::set<int32_t> frmEmailSelectData::BuildLensIdList()
{
    std::set<int32_t> ids;
    // Every box of both eyes is ticked and every id collected, whatever the user chose; the set
    // drops duplicates and keeps ids ascending, so visiting left before right does not change the
    // result.
    for (int e : {1, 0}) {
        const std::vector<QCheckBox*>& boxes = e == 0 ? chkRight : chkLeft;
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            boxes[k]->setChecked(true);
            ids.insert(m_lensIds[e][k]);
        }
    }
    return ids;
}

void frmEmailSelectData::OnMakeAttachment()
{
    const QString folder = ProgramFilePath(QStringLiteral("XMLExport"));
    // mkpath also creates any missing parent folders; its result is not checked.
    QDir().mkpath(folder);
    const std::string start =
        (folder + QLatin1Char('/')).toStdString() + DefaultPackageName(UserDetails.AccountNumber, CurrentPatient.LastName);
    const std::string path = Ui().ChooseSaveFile("Make Attachment", start, "ZIP Files (*.zip);;All Files (*)");
    // Cancelling the save dialog shows no message and saves nothing.
    if (path.empty())
        return;
    bool made = false;
    {
        BusyPointer busy;
        // The busy pointer is held only for the build; its scope ends before the message box.
        made = MakeExportZip(path, CurrentPatient, BuildLensIdList());
    }
    ShowMessage(made ? "ZIP file successfully created" : "Error: Couldnt create export file");
    // The patient is saved whether or not the package was made.
    DBSave(CurrentPatient, true);
}

std::string frmEmailSelectData::BuildClinicalNotes()
{
    // Kept so OnEmail can put the unedited notes back once the email window closes.
    m_savedNotes = CurrentPatient.Notes;
    std::string text = CurrentPatient.Notes;
    const std::pair<const char*, QLineEdit*> lines[] = {
        {"RIGHT: CURRENT LENS:", txtRtLensRef}, {"VISION: = 6/", txtRtVA},
        {"REFRACTION:", txtRtRefraction},      {"OTHER:", txtRtOtherNotes},
        {"LEFT: CURRENT LENS:", txtLtLensRef},  {"VISION: = 6/", txtLtVA},
        {"REFRACTION:", txtLtRefraction},      {"OTHER:", txtLtOtherNotes},
    };
    for (const auto& [label, box] : lines)
        text += "\r\n" + std::string(label) + box->text().trimmed().toStdString();
    return text + "\r\n";
}

void frmEmailSelectData::OnEmail()
{
    CurrentPatient.Notes = BuildClinicalNotes();
    // The added lines are in CurrentPatient, which MakeExportZip is given, and stay in the
    // database until the restore below.
    DBSave(CurrentPatient, true);
    const QString folder = ProgramFilePath(QStringLiteral("XMLExport"));
    // No save dialog here: the package goes to the default name in XMLExport, and unlike
    // OnMakeAttachment this does not create the folder.
    const std::string path =
        (folder + QLatin1Char('/')).toStdString() + DefaultPackageName(UserDetails.AccountNumber, CurrentPatient.LastName);
    bool made = false;
    {
        BusyPointer busy;
        made = MakeExportZip(path, CurrentPatient, BuildLensIdList());
    }
    // Cleared on failure so no earlier package's path is left behind.
    AttachmentPath = made ? path : std::string();
    if (made)
        frmEmail::OpenModal(this);
    else
        ShowMessage("Error: Couldnt create export file");
    // Runs whether or not the package was made, so the added lines do not stay in the stored
    // notes.
    CurrentPatient.Notes = m_savedNotes;
    DBSave(CurrentPatient, true);
}
