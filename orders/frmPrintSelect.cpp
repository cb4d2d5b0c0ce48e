/*
 * Wires the Order Lenses dialog to a PrintSelectRules object, which holds every decision. The
 * constructor builds the widgets, then SetupPrintForm has the rules list both eyes of
 * CurrentPatient and turns each eye into a scrolling list of radio buttons. A radio click calls
 * Choose, and a Clear click calls Clear. Either one then calls UpdateEnabling, so the commands
 * follow whether some eye has a lens. The Print and Print To PDF handlers first copy the solutions
 * widgets and the engraving boxes into the rules, then run the rules' sequence. Unless a check
 * stopped it, they turn Cancel into Close.
 */
#include "orders/frmPrintSelect.h"

#include "common/FixedText.h"
#include "common/Preferences.h"
#include "common/WorkingState.h"
#include "exchange/frmEmail.h"
#include "orders/LensListRows.h"
#include "orders/frmOrderLensesHelp.h"
#include "spinex1/Spinex1.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>


frmPrintSelect::frmPrintSelect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Order Lenses"));
    setObjectName(QStringLiteral("frmPrintSelect"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(13725 / LensListTwips, 10230 / LensListTwips);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* top = new QVBoxLayout(this);
    // Each part is trimmed and then the joined name is trimmed again, so a missing first or last
    // name leaves no stray space: "" + " " + "SMITH" gives " SMITH", which becomes "SMITH".
    const std::string name = TrimBlanks(TrimBlanks(CurrentPatient.FirstName) + " " +
                                         TrimBlanks(CurrentPatient.LastName));
    lblPx = new QLabel(QStringLiteral("Patient: ") + QString::fromStdString(name).toUpper(), this);
    lblPx->setObjectName(QStringLiteral("lblPx"));
    QFont bold = lblPx->font();
    bold.setBold(true);
    lblPx->setFont(bold);
    auto* header = new QHBoxLayout;
    header->addWidget(lblPx, 1);
    Image2 = new QToolButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    Image2->setIconSize(QSize(32, 32));
    Image2->setAutoRaise(true);
    Image2->setToolTip(QStringLiteral("How to ..."));
    header->addWidget(Image2);
    top->addLayout(header);

    // Index 0 is the right eye and 1 the left; listPanel, Command1, lblEngrave, cmbEngrave and
    // m_groups all use this same order.
    for (int e = 0; e < 2; ++e) {
        auto* frame = new QGroupBox(e == 0 ? QStringLiteral("Right") : QStringLiteral("Left"), this);
        auto* row = new QHBoxLayout(frame);
        listPanel[e] = new QScrollArea(frame);
        listPanel[e]->setFixedSize(LensListWidth / LensListTwips, LensListHeight / LensListTwips);
        listPanel[e]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        listPanel[e]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        listPanel[e]->setFrameShape(QFrame::NoFrame);
        row->addWidget(listPanel[e]);
        auto* side = new QVBoxLayout;
        Command1[e] = new QPushButton(QStringLiteral("Clear"), frame);
        side->addWidget(Command1[e], 0, Qt::AlignLeft);
        // The engraving choice, hidden as the program is configured.
        lblEngrave[e] = new QLabel(e == 0 ? QStringLiteral("Engrave Rt") : QStringLiteral("Engrave Lt"), frame);
        lblEngrave[e]->setObjectName(e == 0 ? QStringLiteral("Label1") : QStringLiteral("Label2"));
        cmbEngrave[e] = new QComboBox(frame);
        cmbEngrave[e]->setObjectName(e == 0 ? QStringLiteral("cmbRtEngrave") : QStringLiteral("cmbLtEngrave"));
        cmbEngrave[e]->setEditable(true);
        cmbEngrave[e]->setToolTip(
            QStringLiteral("Select the engraving required, if any. You can type non-standard engravings."));
        cmbEngrave[e]->addItems({QStringLiteral("None"), e == 0 ? QStringLiteral("R") : QStringLiteral("L")});
        cmbEngrave[e]->setCurrentIndex(0);
        cmbEngrave[e]->setEnabled(false);
        lblEngrave[e]->setVisible(false);
        cmbEngrave[e]->setVisible(false);
        side->addWidget(lblEngrave[e]);
        side->addWidget(cmbEngrave[e]);
        side->addStretch();
        row->addLayout(side);
        row->addStretch();
        top->addWidget(frame);
        // Clear empties the rules' choice for the eye and unchecks its radio buttons. It then
        // resets the engraving box to "None" and disables it again.
        connect(Command1[e], &QPushButton::clicked, this, [this, e] {
            const bool right = e == 0;
            m_rules.Clear(right);
            QButtonGroup* group = m_groups[e];
            // An exclusive QButtonGroup keeps one button checked, so exclusivity is lifted while
            // the buttons are unchecked and restored afterwards.
            group->setExclusive(false);
            for (QRadioButton* b : right ? btnRight : btnLeft)
                b->setChecked(false);
            group->setExclusive(true);
            cmbEngrave[e]->setCurrentIndex(0);
            cmbEngrave[e]->setEnabled(false);
            UpdateEnabling();
        });
    }

    fmSolutions = new QGroupBox(QStringLiteral("Solutions"), this);
    auto* grid = new QGridLayout(fmSolutions);
    chkSupplySolutions = new QCheckBox(QStringLiteral("Supply the following solutions with this order"), fmSolutions);
    grid->addWidget(chkSupplySolutions, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Product"), fmSolutions), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Quantity"), fmSolutions), 1, 2);
    const char* const productNames[] = {"cmbSolutions1", "cmbSolutions2", "cmbSolutions3"};
    const char* const quantityNames[] = {"spxSolutions1", "spxSolutions2", "spxSolutions3"};
    // Each of the three rows offers NoProduct as item 0, followed by SolutionNames, with a
    // whole-number quantity from 0 to 48 that steps by 1.
    for (int k = 0; k < 3; ++k) {
        grid->addWidget(new QLabel(QString::number(k + 1), fmSolutions), k + 2, 0);
        cmbSolutions[k] = new QComboBox(fmSolutions);
        cmbSolutions[k]->setObjectName(QString::fromLatin1(productNames[k]));
        cmbSolutions[k]->addItem(QString::fromLatin1(PrintSelectRules::NoProduct));
        for (const std::string& s : SolutionNames)
            cmbSolutions[k]->addItem(QString::fromStdString(s));
        cmbSolutions[k]->setCurrentIndex(0);
        cmbSolutions[k]->setMinimumWidth(300);
        grid->addWidget(cmbSolutions[k], k + 2, 1);
        spxSolutions[k] = new Spinex1(fmSolutions);
        spxSolutions[k]->setObjectName(QString::fromLatin1(quantityNames[k]));
        spxSolutions[k]->CreateSettings();
        spxSolutions[k]->SetMin(0);
        spxSolutions[k]->SetMax(48);
        spxSolutions[k]->SetIncrement(1);
        spxSolutions[k]->SetDecimalPlaces(0);
        spxSolutions[k]->SetAlignment(1);
        spxSolutions[k]->SetValue(0);
        spxSolutions[k]->setFixedSize(80, 22);
        grid->addWidget(spxSolutions[k], k + 2, 2);
    }
    top->addWidget(fmSolutions);
    // The tick is mirrored into the rules, and the row widgets are enabled with it.
    connect(chkSupplySolutions, &QCheckBox::toggled, this, [this](bool on) {
        m_rules.solutionsTicked = on;
        for (int k = 0; k < 3; ++k) {
            cmbSolutions[k]->setEnabled(on);
            spxSolutions[k]->SetEnabled(on);
        }
    });
    // The box starts unticked, so setChecked(false) emits no toggled. The loop below therefore
    // disables the rows itself.
    chkSupplySolutions->setChecked(false);
    for (int k = 0; k < 3; ++k) {
        cmbSolutions[k]->setEnabled(false);
        spxSolutions[k]->SetEnabled(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdMakePDF = new QPushButton(QStringLiteral("Print To PDF ..."), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdEmail = new QPushButton(QStringLiteral("Email ..."), this);
    cmdEmail->setVisible(false);
    cmdHelp = new QPushButton(QStringLiteral("How to ..."), this);
    cmdHelp->setVisible(false);
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdMakePDF);
    buttons->addWidget(cmdEmail);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    connect(cmdEmail, &QPushButton::clicked, this, &frmPrintSelect::OnEmail);
    connect(cmdHelp, &QPushButton::clicked, this, &frmPrintSelect::ShowHelp);
    connect(Image2, &QToolButton::clicked, this, &frmPrintSelect::ShowHelp);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrintSelect::OnPrint);
    connect(cmdMakePDF, &QPushButton::clicked, this, &frmPrintSelect::OnMakePdf);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    SetupPrintForm();
    UpdateEnabling();
}

void frmPrintSelect::SetupPrintForm()
{
    // Build must run before FillEye, since FillEye reads the eye's rows and lenses from the rules.
    m_rules.Build(CurrentPatient);
    FillEye(true);
    FillEye(false);
}

void frmPrintSelect::FillEye(bool right)
{
    const PrintSelectRules::Eye& eye = m_rules.EyeOf(right);
    const int e = right ? 0 : 1;
    // The lens list is built with a radio button per offered lens. The button group is parented to
    // the list's content widget, so it goes away with that content.
    LensListRows list = BuildLensListRows(eye, right, [](QWidget* content) { return new QRadioButton(content); });
    auto* group = new QButtonGroup(list.content);
    m_groups[e] = group;
    std::vector<QRadioButton*>& buttons = right ? btnRight : btnLeft;
    (right ? rowsRight : rowsLeft) = list.labels;
    for (std::size_t k = 0; k < list.buttons.size(); ++k) {
        auto* b = static_cast<QRadioButton*>(list.buttons[k]);
        group->addButton(b);
        buttons.push_back(b);
        // The offered index is 1-based: button k stands for offered lens k + 1, which is what
        // Choose expects and why lenses is read at offered - 1.
        const int offered = static_cast<int>(k) + 1;
        connect(b, &QRadioButton::clicked, this, [this, right, offered, e] {
            m_rules.Choose(right, offered);
            const LensDesignCode code = m_rules.EyeOf(right).lenses[static_cast<std::size_t>(offered - 1)].design_id;
            // Lenses that are not engraved.
            if (code == 203 || code == 205 || code == 206) {
                lblEngrave[e]->setVisible(false);
                cmbEngrave[e]->setVisible(false);
            }
            // Any lens choice enables the eye's engraving box, whether it is shown or not.
            cmbEngrave[e]->setEnabled(true);
            UpdateEnabling();
        });
    }
    listPanel[e]->setWidget(list.content);
}

void frmPrintSelect::ReadEngraving()
{
    // The engraving is reset first, so an eye whose box is hidden carries none. Per
    // PrintSelectRules, the ordered lens then gets "N/A".
    for (int e = 0; e < 2; ++e) {
        std::optional<std::string>& engraving = m_rules.EyeOf(e == 0).engraving;
        engraving.reset();
        if (!cmbEngrave[e]->isHidden())
            engraving = cmbEngrave[e]->currentText().toStdString();
    }
}

void frmPrintSelect::ReadSolutions()
{
    for (int k = 0; k < 3; ++k) {
        m_rules.products[k] = cmbSolutions[k]->currentText().toStdString();
        // The spin value is cast to int. With 0 decimal places and an increment of 1, it is
        // already whole.
        m_rules.quantities[k] = static_cast<int>(spxSolutions[k]->Value());
    }
}

void frmPrintSelect::UpdateEnabling()
{
    // Print, Print To PDF, the hidden Email button and the solutions frame all share the one flag
    // from the rules.
    const bool on = m_rules.CommandsEnabled();
    cmdPrint->setEnabled(on);
    cmdMakePDF->setEnabled(on);
    cmdEmail->setEnabled(on);
    fmSolutions->setEnabled(on);
}

void frmPrintSelect::AfterOrder()
{
    // After an order, Cancel becomes Close and takes the focus.
    cmdCancel->setText(QStringLiteral("Close"));
    cmdCancel->setFocus();
}

void frmPrintSelect::OnPrint()
{
    ReadSolutions();
    ReadEngraving();
    // AfterOrder runs after Failed as well as Done. Only Stopped leaves the window as it was.
    if (m_rules.Print() != PrintSelectRules::Outcome::Stopped)
        AfterOrder();
}

void frmPrintSelect::OnMakePdf()
{
    ReadSolutions();
    ReadEngraving();
    if (m_rules.PrintToPdf() != PrintSelectRules::Outcome::Stopped)
        AfterOrder();
}

// The rules' Email does not read the solutions, so only the engraving is copied. Its outcome is
// not checked: Close is set and the e-mail window opens in every case.
void frmPrintSelect::OnEmail()
{
    ReadEngraving();
    m_rules.Email();
    AfterOrder();
    frmEmail::OpenModal(this);
}

void frmPrintSelect::ShowHelp()
{
    // open() shows the help window modal to this one and returns at once. WA_DeleteOnClose frees
    // it when it closes.
    auto* help = new frmOrderLensesHelp(this);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->open();
}
