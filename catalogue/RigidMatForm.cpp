/*
 * Builds the rigid material form and moves a RigidMat into and out of it. Edits in the name, tint
 * and comment boxes are watched by one KeyWatcher and forwarded as the form's edited signal. The
 * tint-count spin field instead drives ShowTintBoxes, which shows only as many tint boxes as the
 * count and clears the rest. ShowRigidMat fills the fields from a stored record, Fields reads them
 * back without checks as RigidMatFields, and ClearRigidMatForm empties the text fields but leaves
 * the spin fields as they are.
 */
#include "catalogue/RigidMatForm.h"

#include "catalogue/CatalogueWidgets.h"
#include "common/FixedText.h"
#include "spinex1/Spinex1.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const SpinField RefIndexField{1.3, 1.6, 0.001, 3, 1.47};
const SpinField DkFattField{0, 250, 1, 1, 10};
const SpinField NumTintsField{1, 10, 1, 0, 10};

} // namespace

RigidMatForm::RigidMatForm(QWidget* parent) : QWidget(parent)
{
    auto* watcher = new KeyWatcher(this);
    connect(watcher, &KeyWatcher::edited, this, &RigidMatForm::edited);

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(3);
    txtMatName = new QLineEdit(this);
    txtMatName->setObjectName(QStringLiteral("txtMatName"));
    SelectAllText(txtMatName);
    EnterMovesOn(txtMatName);
    watcher->Watch(txtMatName);
    form->addRow(QStringLiteral("Material &Name:"), txtMatName);

    spxRefIndex = MakeSpinField(this, "spxRefIndex", RefIndexField);
    spxRefIndex->setToolTip(QStringLiteral("Refractive index: either type or use the spin control"));
    form->addRow(QStringLiteral("Refractive &Index:"), spxRefIndex);
    spxDkFatt = MakeSpinField(this, "spxDkFatt", DkFattField);
    spxDkFatt->setToolTip(QStringLiteral("Material permeability in traditional Fatt units - see note 1"));
    auto* dkRow = new QHBoxLayout;
    dkRow->addWidget(spxDkFatt);
    dkRow->addWidget(new QLabel(QStringLiteral("[Note 1]"), this));
    dkRow->addStretch();
    auto* dkLabel = new QLabel(QStringLiteral("&Permeability (Dk):"), this);
    dkLabel->setBuddy(spxDkFatt);
    form->addRow(dkLabel, dkRow);

    auto* tints = new QLabel(QStringLiteral("Tints"), this);
    PaintBackground(tints, QColor(128, 255, 255));
    form->addRow(tints);
    spxNumTints = MakeSpinField(this, "spxNumTints", NumTintsField);
    form->addRow(QStringLiteral("N&umber of Tints:"), spxNumTints);
    // Box object names count from txtMatTint0, while tint numbers in the record count from 1.
    for (std::size_t i = 0; i < txtMatTint.size(); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtMatTint%1").arg(i));
        SelectAllText(box);
        EnterMovesOn(box);
        watcher->Watch(box);
        txtMatTint[i] = box;
        // An empty label keeps the tint boxes aligned in the field column.
        form->addRow(QString(), box);
    }
    rtbComments = new QTextEdit(this);
    rtbComments->setObjectName(QStringLiteral("rtbComments"));
    rtbComments->setAcceptRichText(false);
    rtbComments->setFixedHeight(48);
    watcher->Watch(rtbComments);
    form->addRow(QStringLiteral("Co&mments"), rtbComments);
    for (Spinex1* s : {spxRefIndex, spxDkFatt, spxNumTints})
        s->setFixedSize(80, 21);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(form);
    outer->addStretch();
    // Each Change of the count reruns ShowTintBoxes. Lowering the count wipes the text of the
    // boxes it hides, and raising it again shows them empty.
    connect(spxNumTints, &Spinex1::Change, this, [this] { ShowTintBoxes(); });
}

void RigidMatForm::ShowTintBoxes()
{
    // Example: with a count of 3, boxes 0 to 2 stay visible and boxes 3 to 9 are cleared and
    // hidden.
    const int n = TintCount(spxNumTints->Value());
    for (int i = 0; i < 10; ++i) {
        QLineEdit* box = txtMatTint[static_cast<std::size_t>(i)];
        if (i >= n)
            box->clear();
        box->setVisible(i < n);
    }
}

RigidMatFields RigidMatForm::Fields() const
{
    RigidMatFields f;
    f.name = txtMatName->text().toStdString();
    f.refIndex = spxRefIndex->Value();
    f.dkFatt = spxDkFatt->Value();
    f.numTints = spxNumTints->Value();
    for (std::size_t i = 0; i < txtMatTint.size(); ++i)
        f.tints[i] = txtMatTint[i]->text().toStdString();
    f.comments = rtbComments->toPlainText().toStdString();
    return f;
}

void RigidMatForm::ShowRigidMat(const RigidMat& material)
{
    txtMatName->setText(QString::fromStdString(material.mat_name.Trimmed()));
    ShowStoredNumber(spxRefIndex, RefIndexField, material.ref_index);
    ShowStoredNumber(spxDkFatt, DkFattField, material.dk_fatt);
    ShowStoredNumber(spxNumTints, NumTintsField, material.num_tints);
    // This runs after the count is set and before the tints are written, so surplus boxes are
    // cleared first. For example, num_tints 4 then fills boxes 0 to 3 from Tint(1) to Tint(4).
    ShowTintBoxes();
    for (int i = 1; i <= TintCount(material.num_tints); ++i)
        txtMatTint[static_cast<std::size_t>(i - 1)]->setText(QString::fromStdString(material.Tint(i).Trimmed()));
    rtbComments->setPlainText(QString::fromStdString(material.comments.Trimmed()));
}

void RigidMatForm::ClearRigidMatForm()
{
    txtMatName->clear();
    // The spin fields keep their values; only the name, tints and comments are emptied.
    for (QLineEdit* box : txtMatTint)
        box->clear();
    rtbComments->clear();
}

void RigidMatForm::FocusOn(RigidField field)
{
    // Any other RigidField leaves the focus where it is.
    if (field == RigidField::RefIndex)
        spxRefIndex->setFocus();
    else if (field == RigidField::DkFatt)
        spxDkFatt->setFocus();
}
