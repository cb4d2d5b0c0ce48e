/*
 * Runs the single non-modal soft-lens window. A QPointer holds the one open instance, and Open
 * reloads it from the working patient, exam and lens on every call. The window keeps its own lens
 * copy in m_lens: Suggest fills it from the cornea and ocular prescription, and Save writes it
 * back to CurrentLens and CurrentPatient and stores it. m_filling is raised while code fills the
 * spin boxes so that only user edits enable Save. The patient and exam at load are kept in
 * m_owner, and Save and Delete refuse to act once another patient, exam or tree item is current.
 */
#include "fitting/frmFitSoftLens.h"

#include "common/FixedText.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/DatabaseMaintenance.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "engine/Cornea.h"
#include "fitting/FittingTexts.h"
#include "fitting/FittingWidgets.h"
#include "fitting/PatientSummary.h"
#include "spinex1/Spinex1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace {

// QPointer turns null when the window is deleted on close, so the next Open builds a fresh window.
QPointer<frmFitSoftLens> OpenWindow;

constexpr const char* Title = "Soft Lenses";

} // namespace

// Form_Load runs on every call, even for a window already open, so unsaved edits are replaced by
// the working state each time.
frmFitSoftLens* frmFitSoftLens::Open(QWidget* parent)
{
    if (!OpenWindow) {
        OpenWindow = new frmFitSoftLens(parent);
        OpenWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    OpenWindow->Form_Load();
    OpenWindow->show();
    OpenWindow->raise();
    return OpenWindow;
}

// Null when no soft-lens window is open.
frmFitSoftLens* frmFitSoftLens::Instance()
{
    return OpenWindow;
}

frmFitSoftLens::frmFitSoftLens(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFitSoftLens"));
    setWindowTitle(QString::fromLatin1(Title));
    setModal(false);
    auto* g = new QGridLayout(this);
    int row = 0;
    m_summary = new PatientSummary(this);
    g->addWidget(m_summary, row++, 0, 1, 6);

    cmbDesign = new QComboBox(this);
    cmbDesign->setObjectName(QStringLiteral("cmbDesign"));
    for (int i = 0; i < SoftDesignCount; ++i)
        cmbDesign->addItem(QString::fromLatin1(SoftDesignAt(i).ListText));
    cmdSuggestSoftLens = new QPushButton(QStringLiteral("Suggest"), this);
    cmdSuggestSoftLens->setObjectName(QStringLiteral("cmdSuggestSoftLens"));
    g->addWidget(MakeLabel(this, QStringLiteral("Design ..................................")), row, 0);
    g->addWidget(cmbDesign, row, 1, 1, 3);
    g->addWidget(cmdSuggestSoftLens, row++, 4);

    // These starting values match the defaults table in ResetLensFields, so both need to change
    // together.
    spxBOZR = MakeSpin(this, "spxBOZR", {6, 12, 0.05, 2, false, true, 8.6});
    spxTD = MakeSpin(this, "spxTD", {7, 25, 0.05, 2, false, true, 14.2});
    spxBVP = MakeSpin(this, "spxBVP", {-50, 50, 0.25, 2, true, true, -3});
    spxCyl = MakeSpin(this, "spxCyl", {-20, 0, 0.25, 2, true, true, -2});
    spxAxis = MakeSpin(this, "spxAxis", {1, 180, 1, 0, false, true, 180});
    spxReadAddLens = MakeSpin(this, "spxReadAddLens", {-50, 50, 0.25, 2, true, true, 2});
    g->addWidget(MakeLabel(this, QStringLiteral("Base curve .........................")), row, 0);
    g->addWidget(spxBOZR, row++, 1);
    g->addWidget(MakeLabel(this, QStringLiteral("Total diameter ...................")), row, 0);
    g->addWidget(spxTD, row++, 1);
    m_cylAxisHeads = new QWidget(this);
    auto* heads = new QHBoxLayout(m_cylAxisHeads);
    heads->setContentsMargins(0, 0, 0, 0);
    heads->addWidget(MakeLabel(m_cylAxisHeads, QStringLiteral("Cyl")));
    heads->addWidget(MakeLabel(m_cylAxisHeads, QStringLiteral("Axis")));
    g->addWidget(MakeLabel(this, QStringLiteral("Sphere")), row, 1);
    g->addWidget(m_cylAxisHeads, row++, 2, 1, 2);
    g->addWidget(MakeLabel(this, QStringLiteral("Back vertex power ...........")), row, 0);
    g->addWidget(spxBVP, row, 1);
    g->addWidget(spxCyl, row, 2);
    g->addWidget(spxAxis, row++, 3);
    m_addRow = MakeLabel(this, QStringLiteral("Reading add ....................."));
    g->addWidget(m_addRow, row, 0);
    g->addWidget(spxReadAddLens, row++, 1);

    g->addWidget(MakeLabel(this, QStringLiteral("Notes:")), row++, 0);
    rtbComments = new QTextEdit(this);
    rtbComments->setObjectName(QStringLiteral("rtbComments"));
    rtbComments->setAcceptRichText(false);
    g->addWidget(rtbComments, row, 0, 1, 6);
    g->setRowStretch(row++, 1); // the notes take the room the fields leave

    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Image1->setAutoRaise(true);
    // The link, the trash button and the hidden Command1 all lead to Command1_Click.
    Label10 = MakeLabel(this, QStringLiteral("<a href=\"delete\">Delete this lens</a>"), "Label10");
    Command1 = new QPushButton(QStringLiteral("Delete This Lens"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->hide();
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    g->addWidget(Image1, row, 0, Qt::AlignRight);
    g->addWidget(Label10, row, 1, 1, 2);
    g->addWidget(cmdSave, row, 4);
    g->addWidget(cmdClose, row, 5);

    connect(cmbDesign, &QComboBox::activated, this, &frmFitSoftLens::cmbDesign_Click);
    connect(cmdSuggestSoftLens, &QPushButton::clicked, this, &frmFitSoftLens::cmdSuggestSoftLens_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmFitSoftLens::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(Command1, &QPushButton::clicked, this, &frmFitSoftLens::Command1_Click);
    connect(Image1, &QToolButton::clicked, this, &frmFitSoftLens::Command1_Click);
    connect(Label10, &QLabel::linkActivated, this, &frmFitSoftLens::Command1_Click);
    // Spin and Change both reach FieldEdited, which enables Save unless the change came from code.
    for (Spinex1* s : {spxBOZR, spxTD, spxBVP, spxCyl, spxAxis, spxReadAddLens}) {
        connect(s, &Spinex1::Spin, this, &frmFitSoftLens::FieldEdited);
        connect(s, &Spinex1::Change, this, &frmFitSoftLens::FieldEdited);
    }
    CentreInTwips(this, 10680, 9975);
}

frmFitSoftLens::~frmFitSoftLens() = default;

void frmFitSoftLens::Form_Load()
{
    // m_filling stays true for the whole load, so none of the fills below enables Save.
    m_filling = true;
    cmbDesign->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the design handler is called directly to reset
    // the fields for the first entry.
    cmbDesign_Click(0);
    // the working-state copy is not refreshed by a soft lens click, so work it out here
    const EyePrescription rx = EyePrescriptionOf(CurrentPatient, CurrentExam.IsLeftEye);
    m_ocular.IsSet = true;
    m_ocular.Sph = rx.dblOcSph;
    m_ocular.Cyl = rx.dblOcCyl;
    m_ocular.Axis = rx.dblOcAxis;
    m_readingAdd = rx.dblReadingAdd;
    rtbComments->setPlainText(Q(CurrentPatient.Notes));
    m_summary->Show(MakePrescriptionTexts(CurrentPatient, CurrentExam, rx), rx.dblReadingAdd,
                    MakeSimKTexts(CurrentExam, FinalSimK));

    ShowLensFields(0);
    ResetLensFields();
    m_lens = CurrentLens;
    // The owner and lens id are kept from this moment; Save and Delete compare against them later.
    m_owner = {CurrentPatient.id, CurrentExam.id};
    m_lensId = CurrentLens.id;
    cmbDesign->setEnabled(true);
    // Only a stored lens that is ok and not rigid fills the fields. The delete controls show for
    // any ok lens.
    if (m_lens.is_lens_ok && !m_lens.is_rigid_lens)
        ShowStoredSoftLens();
    ShowDelete(m_lens.is_lens_ok);
    m_filling = false;
}

void frmFitSoftLens::ResetLensFields()
{
    // The previous flag is restored rather than cleared, so a reset inside Form_Load or
    // cmbDesign_Click keeps filling suppressed until the outer caller ends it.
    const bool was = m_filling;
    m_filling = true;
    m_designText.clear();
    const struct { Spinex1* box; double value; } defaults[] = {
        {spxBOZR, 8.6}, {spxTD, 14.2}, {spxBVP, -3}, {spxCyl, -2}, {spxAxis, 180}, {spxReadAddLens, 2},
    };
    for (const auto& d : defaults) {
        // Each box gets its default value but blank text, and LensFieldBlank treats blank text as
        // unfilled; a reset field therefore blocks Save until Suggest or the user fills it.
        d.box->SetValue(d.value);
        d.box->SetText(QString());
    }
    ShowDelete(false);
    m_filling = was;
}

void frmFitSoftLens::ShowLensFields(int position)
{
    const SoftDesign& d = SoftDesignAt(position);
    spxCyl->setVisible(d.CylAxis);
    spxAxis->setVisible(d.CylAxis);
    m_cylAxisHeads->setVisible(d.CylAxis);
    spxReadAddLens->setVisible(d.LensAdd);
    m_addRow->setVisible(d.LensAdd);
}

void frmFitSoftLens::SetLensFieldsEnabled(bool on)
{
    for (Spinex1* s : {spxBOZR, spxTD, spxBVP, spxCyl, spxAxis, spxReadAddLens})
        s->SetEnabled(on);
}

void frmFitSoftLens::ShowDelete(bool on)
{
    Label10->setVisible(on);
    Image1->setVisible(on);
}

// A design with code 0 disables the fields and Suggest, and Save is turned off for every design
// change, so an earlier edit cannot be saved under the new design.
void frmFitSoftLens::cmbDesign_Click(int position)
{
    ResetLensFields();
    ShowLensFields(position);
    const SoftDesign& d = SoftDesignAt(position);
    SetLensFieldsEnabled(d.Code != 0);
    m_code = d.Code;
    cmdSuggestSoftLens->setEnabled(d.Code != 0);
    cmdSave->setEnabled(false);
}

void frmFitSoftLens::FillFieldsFromLens()
{
    const bool was = m_filling;
    m_filling = true;
    spxBOZR->SetValue(m_lens.back_surface.r(1));
    spxTD->SetValue(m_lens.back_surface.d(1));
    // Power, cylinder, axis and add are copied only when the design code gives a position above 0;
    // otherwise those boxes keep their current values. Cylinder, axis and add also depend on the
    // design's flags.
    const int position = SoftDesignPositionOfCode(m_lens.design_id);
    if (position > 0) {
        const SoftDesign& d = SoftDesignAt(position);
        spxBVP->SetValue(m_lens.bvp);
        if (d.CylAxis) {
            spxCyl->SetValue(m_lens.cyl_power);
            spxAxis->SetValue(m_lens.cyl_axis);
        }
        if (d.LensAdd)
            spxReadAddLens->SetValue(m_lens.read_add1);
    }
    m_filling = was;
}

void frmFitSoftLens::cmdSuggestSoftLens_Click()
{
    const int position = cmbDesign->currentIndex();
    // A fresh cornea record is filled by SetCornea for each Suggest; SuggestSoftLens writes its
    // result into m_lens.
    CorneaRecord cornea;
    SetCornea(cornea);
    SuggestSoftLens(m_lens, cornea, m_ocular, position, m_readingAdd, Date::Now());
    m_designText = m_lens.comments.Trimmed();
    FillFieldsFromLens();
    ShowLensFields(position);
    // Save is enabled here directly because FieldEdited ignores changes made while m_filling is
    // set.
    cmdSave->setEnabled(true);
}

void frmFitSoftLens::FieldEdited()
{
    if (!m_filling)
        cmdSave->setEnabled(true);
}

bool frmFitSoftLens::LensFieldBlank() const
{
    // Only boxes visible within this window count, so cylinder and axis that a spherical design
    // hides cannot block Save; isVisibleTo takes a non-const pointer, hence the cast.
    for (Spinex1* s : {spxBOZR, spxTD, spxBVP, spxCyl, spxAxis, spxReadAddLens})
        if (s->isVisibleTo(const_cast<frmFitSoftLens*>(this)) && s->Text().trimmed().isEmpty())
            return true;
    return false;
}

void frmFitSoftLens::cmdSave_Click()
{
    // The window is non-modal, so the working patient or exam can change while it is open; saving
    // then would write this lens to the wrong record.
    if (!m_owner.Matches(CurrentPatient.id, CurrentExam.id)) {
        Ui().MsgBox("Another patient or exam is shown now. Open this lens again from the patient tree to save it.",
                    Title, MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    if (m_code == 0 || LensFieldBlank()) {
        Ui().MsgBox("Please fill in every lens field before saving.", Title, MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    // All six values are read, including those in hidden boxes; SetSoftLensFromFields receives the
    // design code to work with.
    SoftLensFields f;
    f.Design = TrimBlanks(m_designText);
    f.BaseCurve = spxBOZR->Value();
    f.TotalDiameter = spxTD->Value();
    f.Power = spxBVP->Value();
    f.Cylinder = spxCyl->Value();
    f.Axis = spxAxis->Value();
    f.LensAdd = spxReadAddLens->Value();
    SetSoftLensFromFields(m_lens, m_code, f, Date::Now());
    CurrentLens = m_lens;
    CurrentPatient.Notes = rtbComments->toPlainText().toStdString();
    CurrentPatient.WorkLens = CurrentLens;
    if (!SaveExamLens(CurrentExam, CurrentPatient.WorkLens) || !DBSave(CurrentPatient, true))
        return; // told to the user; Save stays enabled to try again
    // Only after both saves succeed are the stored ids copied back to CurrentLens and m_lens, and
    // m_lensId is updated so Delete can find a newly saved lens.
    CurrentLens.id = CurrentPatient.WorkLens.id;
    CurrentLens.ExamID = CurrentPatient.WorkLens.ExamID;
    m_lens.id = CurrentLens.id;
    m_lens.ExamID = CurrentLens.ExamID;
    m_lensId = CurrentLens.id;
    // A saved lens is locked: design, fields, Suggest and Save are disabled, and only delete stays
    // available.
    cmbDesign->setEnabled(false);
    SetLensFieldsEnabled(false);
    cmdSuggestSoftLens->setEnabled(false);
    ShowDelete(true);
    cmdSave->setEnabled(false);
}

void frmFitSoftLens::Command1_Click()
{
    PatientTree* tree = PatientTreeControl();
    // A missing tree counts the same as a different selection.
    const QTreeWidgetItem* selected = tree ? tree->SelectedNode() : nullptr;
    // The key is built from the owner saved at load and the current lens id, and the tree's
    // selected node must match it before DeleteSelectedItem acts on that selection.
    const QString mine = Q(LensNodeKey(m_owner.PatientID, m_owner.ExamID, m_lensId));
    if (!selected || PatientTree::NodeKey(selected) != mine) {
        Ui().MsgBox("Another item is selected in the patient tree. Select this lens again to delete it.", Title,
                    MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    DeleteSelectedItem();
    close();
}

void frmFitSoftLens::ShowStoredSoftLens()
{
    const int position = StoredSoftLensPosition(m_lens);
    cmbDesign->setCurrentIndex(position);
    // The design handler resets the fields and clears m_designText, so the stored design text and
    // lens values must be set after it, not before.
    cmbDesign_Click(position);
    m_designText = m_lens.design.Trimmed();
    FillFieldsFromLens();
}
