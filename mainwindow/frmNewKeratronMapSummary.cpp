/*
 * Shows a summary of an exam received from the topographer import in a modal dialog. SummaryTexts
 * turns the summary record into plain texts, and Fill sets them into eight sunken labels whose
 * text can be selected but not edited. The labels are grouped as patient, spectacle prescription
 * and seen-before, and Close accepts the dialog.
 */
#include "mainwindow/frmNewKeratronMapSummary.h"

#include "common/Date.h"
#include "common/FixedText.h"
#include "common/NumberFormat.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Picks the prescription of the eye named by EyeLetter. Only exactly "L" reads the left values;
// any other letter, or an empty one, reads the right ones.
KeratronSummaryTexts SummaryTexts(const KeratronMapSummary& s)
{
    const PatientRecord& p = s.Patient;
    const bool left = s.EyeLetter == "L";
    KeratronSummaryTexts t;
    t.PatientName = TrimBlanks(p.FirstName) + " " + TrimBlanks(p.LastName);
    // Joins the test number and the exam letter with a dot: test "12" and letter "B" give "12.B".
    t.ExamID = s.TestNumber + "." + s.ExamLetter;
    // A new patient has no date of its own yet: nothing rather than the stand-in 1/1/1900.
    t.ExamDate = p.OriginalDate.IsNotGiven() ? std::string() : DateText(p.OriginalDate);
    t.RtOrLt = s.EyeLetter;
    t.SphPwr = GeneralNumber(left ? p.lt_sph_pwr : p.rt_sph_pwr);
    t.CylPwr = GeneralNumber(left ? p.lt_cyl_pwr : p.rt_cyl_pwr);
    t.Axis = GeneralNumber(left ? p.lt_axis : p.rt_axis);
    t.SeenBefore = s.SeenBefore ? "YES" : "NO";
    return t;
}

namespace {

// Builds one value box: a sunken panel at least 160 pixels wide, whose text the mouse can select
// but not change.
QLabel* Field(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(160);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// The customised frame adds only the title hint, so the title bar shows no close button and the
// Close button is the way out.
frmNewKeratronMapSummary::frmNewKeratronMapSummary(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmNewKeratronMapSummary"));
    setWindowTitle(QStringLiteral("Map Received From Keratron"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Map received from Keratron:"), this));
    auto* form = new QFormLayout;
    lblPatientName = Field(this, "lblPatientName");
    lblExamID = Field(this, "lblExamID");
    lblExamDate = Field(this, "lblExamDate");
    lblRtOrLt = Field(this, "lblRtOrLt");
    form->addRow(QStringLiteral("Patient Name"), lblPatientName);
    form->addRow(QStringLiteral("Exam ID"), lblExamID);
    form->addRow(QStringLiteral("Exam date"), lblExamDate);
    form->addRow(QStringLiteral("Right or Left"), lblRtOrLt);
    layout->addLayout(form);
    auto* rx = new QGroupBox(QStringLiteral("Spectacle prescription"), this);
    auto* rxForm = new QFormLayout(rx);
    // The prescription labels are children of the group box, so they sit inside its frame.
    lblSphPwr = Field(rx, "lblSphPwr");
    lblCylPwr = Field(rx, "lblCylPwr");
    lblAxis = Field(rx, "lblAxis");
    rxForm->addRow(QStringLiteral("Sphere"), lblSphPwr);
    rxForm->addRow(QStringLiteral("Cylinder"), lblCylPwr);
    rxForm->addRow(QStringLiteral("Axis"), lblAxis);
    layout->addWidget(rx);
    auto* seen = new QFormLayout;
    lblSeenBefore = Field(this, "lblSeenBefore");
    seen->addRow(QStringLiteral("Seen before?"), lblSeenBefore);
    layout->addLayout(seen);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // As the default button, Close is pressed by Enter.
    cmdClose->setDefault(true);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void frmNewKeratronMapSummary::Fill(const KeratronMapSummary& summary)
{
    // Fill can be called again for another summary; each call overwrites all eight labels.
    const KeratronSummaryTexts t = SummaryTexts(summary);
    // QString::fromStdString reads the texts as UTF-8.
    auto set = [](QLabel* l, const std::string& text) { l->setText(QString::fromStdString(text)); };
    set(lblPatientName, t.PatientName);
    set(lblExamID, t.ExamID);
    set(lblExamDate, t.ExamDate);
    set(lblRtOrLt, t.RtOrLt);
    set(lblSphPwr, t.SphPwr);
    set(lblCylPwr, t.CylPwr);
    set(lblAxis, t.Axis);
    set(lblSeenBefore, t.SeenBefore);
}
