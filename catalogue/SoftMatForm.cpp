/*
 * Builds the soft material form as one form layout, in two shapes chosen by the editing flag. The
 * edit shape gives the permeability box another object name, the 0 to 250 range, a place after the
 * two expansions and a one-line comments box. The add shape gives it the 5 to 300 range, the
 * fourth row with a note label, and a multi-line comments box. Fields() reads every widget into a
 * SoftMatFields without checking it, and ShowSoftMat writes a stored record back. Both use
 * m_editing to reach the one comments widget that exists. FocusOn sends the caret to the spin box
 * a check named.
 */
#include "catalogue/SoftMatForm.h"

#include "catalogue/CatalogueWidgets.h"
#include "common/FixedText.h"
#include "spinex1/Spinex1.h"

#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// Each field gives its limits first and its starting value fifth: water content runs 10 to 100 and
// starts at 38.
const SpinField WaterField{10, 100, 1, 1, 38};
const SpinField WetIndexField{1.2, 1.6, 0.001, 3, 1.435};
const SpinField AddDkField{5, 300, 1, 1, 8};
// The edit window's permeability runs 0 to 250, the add window's 5 to 300. The constructor and
// ShowSoftMat both choose between them by the same flag, so a shown number is judged against the
// range the box was built with.
const SpinField EditDkField{0, 250, 1, 1, 10};
const SpinField ExpansionField{1.1, 1.75, 0.01, 2, 1.2};

} // namespace

void PaintSoftMaterialWindow(QWidget* window)
{
    PaintBackground(window, QColor(255, 255, 192));
    // palette() hands back a copy, so the dark blue label colour takes effect only once the copy
    // is set back on the window.
    QPalette p = window->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    window->setPalette(p);
}

SoftMatForm::SoftMatForm(QWidget* parent, bool editing) : QWidget(parent), m_editing(editing)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(4);
    // The edit window's name box holds "MaterialName" until a record is shown; the add window's
    // starts empty.
    txtMatName = new QLineEdit(editing ? QStringLiteral("MaterialName") : QString(), this);
    txtMatName->setObjectName(QStringLiteral("txtMatName"));
    SelectAllText(txtMatName);
    EnterMovesOn(txtMatName);
    spxWaterContent = MakeSpinField(this, "spxWaterContent", WaterField);
    spxWetRefractiveIndex = MakeSpinField(this, "spxWetRefractiveIndex", WetIndexField);
    // The edit window's box is named spxDkFatt, but both shapes keep it in spxDk, so Fields,
    // ShowSoftMat and FocusOn need no branch for it.
    spxDk = MakeSpinField(this, editing ? "spxDkFatt" : "spxDk", editing ? EditDkField : AddDkField);
    spxLinExp = MakeSpinField(this, "spxLinExp", ExpansionField);
    spxRadExp = MakeSpinField(this, "spxRadExp", ExpansionField);
    // The five spin boxes get one fixed size, so the form's rows line up whatever the numbers'
    // widths.
    for (Spinex1* s : {spxWaterContent, spxWetRefractiveIndex, spxDk, spxLinExp, spxRadExp})
        s->setFixedSize(80, 21);

    form->addRow(QStringLiteral("Material &Name:"), txtMatName);
    form->addRow(QStringLiteral("&Water Content (%):"), spxWaterContent);
    form->addRow(QStringLiteral("Wet Refractive &Index:"), spxWetRefractiveIndex);
    // In the edit window the permeability row is added after the expansions, further down, and its
    // note is referenced by a tool tip instead of a label beside the box.
    if (editing) {
        spxDk->setToolTip(QStringLiteral("Material permeability in traditional Fatt units - see note 1"));
    } else {
        // The add row holds a layout rather than a widget, so its label is made here and given the
        // spin box as buddy; without setBuddy, Alt+P would not reach spxDk.
        auto* dkRow = new QHBoxLayout;
        dkRow->addWidget(spxDk);
        dkRow->addWidget(new QLabel(QStringLiteral("[Note 1]"), this));
        dkRow->addStretch();
        auto* dkLabel = new QLabel(QStringLiteral("&Permeability (Dk):"), this);
        dkLabel->setBuddy(spxDk);
        form->addRow(dkLabel, dkRow);
    }
    form->addRow(QStringLiteral("&Linear expansion:"), spxLinExp);
    form->addRow(QStringLiteral("&Radial expansion:"), spxRadExp);
    if (editing)
        form->addRow(QStringLiteral("&Permeability (Dk) [Note 1]:"), spxDk);

    auto* uvFrame = new QGroupBox(this);
    uvFrame->setObjectName(QStringLiteral("fraUVBlock"));
    auto* uvRow = new QHBoxLayout(uvFrame);
    uvRow->setContentsMargins(6, 2, 6, 2);
    optUVBlockYes = new QRadioButton(QStringLiteral("Yes"), uvFrame);
    optUVBlockNo = new QRadioButton(QStringLiteral("No"), uvFrame);
    // The object names end in 0 and 1, matching the ids the button group gives the same buttons.
    optUVBlockYes->setObjectName(QStringLiteral("optUVBlock0"));
    optUVBlockNo->setObjectName(QStringLiteral("optUVBlock1"));
    uvRow->addWidget(optUVBlockYes);
    uvRow->addWidget(optUVBlockNo);
    uvRow->addStretch();
    // The edit window starts with neither chosen, so the two are not auto-exclusive until one is.
    auto* group = new QButtonGroup(uvFrame);
    group->addButton(optUVBlockYes, 0);
    group->addButton(optUVBlockNo, 1);
    // Fields() reads only the Yes button, so the edit window's unchecked pair reads as no UV
    // block.
    if (!editing)
        optUVBlockNo->setChecked(true);
    form->addRow(QStringLiteral("U&V Block:"), uvFrame);

    auto* batch = new QLabel(QStringLiteral("Material batch details"), this);
    QFont bold = batch->font();
    bold.setBold(true);
    batch->setFont(bold);
    form->addRow(batch);
    // The batch box starts with this text, and Fields() returns it as the lot number unless the
    // user changes it.
    txtLotNum = new QLineEdit(QStringLiteral("Lot ABC123"), this);
    txtLotNum->setObjectName(QStringLiteral("txtLotNum"));
    form->addRow(QStringLiteral("Batch number:"), txtLotNum);
    dtmStartDate = new QDateEdit(this);
    dtmStartDate->setObjectName(QStringLiteral("dtmStartDate"));
    dtmStartDate->setCalendarPopup(true);
    dtmStartDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The start date shows today, day first, until ShowSoftMat sets the stored date.
    dtmStartDate->setDate(QDate::currentDate());
    form->addRow(QStringLiteral("Start date:"), dtmStartDate);
    // Only one comments widget is made; the other pointer stays null, so any code touching
    // comments must branch on m_editing, as Fields, ShowSoftMat and ClearSoftMatForm do.
    if (editing) {
        fptComments = new QLineEdit(this);
        fptComments->setObjectName(QStringLiteral("fptComments"));
        form->addRow(QStringLiteral("Comments:"), fptComments);
    } else {
        txtComments = new QTextEdit(this);
        txtComments->setObjectName(QStringLiteral("txtComments"));
        // Pasted text loses its formatting, so toPlainText gives back what the box shows.
        txtComments->setAcceptRichText(false);
        txtComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        txtComments->setFixedHeight(60);
        form->addRow(QStringLiteral("Comments / notes"), txtComments);
    }
}

// Values are copied as they stand; the checking is done by whoever reads the SoftMatFields.
SoftMatFields SoftMatForm::Fields() const
{
    SoftMatFields f;
    f.name = txtMatName->text().toStdString();
    f.waterContent = spxWaterContent->Value();
    f.wetRefIndex = spxWetRefractiveIndex->Value();
    f.dk = spxDk->Value();
    f.linearExp = spxLinExp->Value();
    f.radialExp = spxRadExp->Value();
    f.uvBlock = optUVBlockYes->isChecked();
    f.lotNum = txtLotNum->text().toStdString();
    f.startDate = FromQDate(dtmStartDate->date());
    // The comments come from whichever widget the constructor made for this window.
    f.comments = (m_editing ? fptComments->text() : txtComments->toPlainText()).toStdString();
    return f;
}

void SoftMatForm::ShowSoftMat(const SoftMat& material)
{
    // Stored text fields are trimmed before they are shown, so Fields() later reads them back
    // without their padding.
    txtMatName->setText(QString::fromStdString(material.mat_name.Trimmed()));
    ShowStoredNumber(spxWaterContent, WaterField, material.water_content);
    ShowStoredNumber(spxWetRefractiveIndex, WetIndexField, material.wet_ref_index);
    ShowStoredNumber(spxLinExp, ExpansionField, material.linear_exp);
    ShowStoredNumber(spxRadExp, ExpansionField, material.radial_exp);
    // Permeability is shown against the same range the constructor gave the box.
    ShowStoredNumber(spxDk, m_editing ? EditDkField : AddDkField, material.dk);
    (material.uv_block ? optUVBlockYes : optUVBlockNo)->setChecked(true);
    txtLotNum->setText(QString::fromStdString(material.lot_num.Trimmed()));
    dtmStartDate->setDate(ToQDate(material.lot_start_date));
    const QString comments = QString::fromStdString(material.comments.Trimmed());
    if (m_editing)
        fptComments->setText(comments);
    else
        txtComments->setPlainText(comments);
}

// The numbers, UV choice, batch number and date keep their last values.
void SoftMatForm::ClearSoftMatForm()
{
    txtMatName->clear();
    if (m_editing)
        fptComments->clear();
    else
        txtComments->clear();
}

// SoftField::None leaves the focus where it is; the name box has no case and is never focused
// here.
void SoftMatForm::FocusOn(SoftField field)
{
    switch (field) {
    case SoftField::WaterContent: spxWaterContent->setFocus(); break;
    case SoftField::WetRefIndex: spxWetRefractiveIndex->setFocus(); break;
    case SoftField::LinearExp: spxLinExp->setFocus(); break;
    case SoftField::RadialExp: spxRadExp->setFocus(); break;
    case SoftField::Dk: spxDk->setFocus(); break;
    case SoftField::None: break;
    }
}
