#include "orders/frmPrintSelect.h"

#include "common/FixedText.h"
#include "common/Preferences.h"
#include "common/WorkingState.h"
#include "exchange/frmEmail.h"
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

namespace {

// Row geometry of the lists, in twips (15 to the pixel), as the rows are laid out.
constexpr int Twips = 15;
constexpr int ListWidth = 8055;
constexpr int ListHeight = 2415;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QLabel* RowLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(left / Twips, top / Twips, width / Twips, 195 / Twips + 2);
    return l;
}

} // namespace

frmPrintSelect::frmPrintSelect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Order Lenses"));
    setObjectName(QStringLiteral("frmPrintSelect"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(13725 / Twips, 10230 / Twips);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* top = new QVBoxLayout(this);
    const std::string name = TrimBlanks(TrimBlanks(CurrentPatient.FirstName) + " " +
                                         TrimBlanks(CurrentPatient.LastName));
    lblPx = new QLabel(QStringLiteral("Patient: ") + Q(name).toUpper(), this);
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

    for (int e = 0; e < 2; ++e) {
        auto* frame = new QGroupBox(e == 0 ? QStringLiteral("Right") : QStringLiteral("Left"), this);
        auto* row = new QHBoxLayout(frame);
        listPanel[e] = new QScrollArea(frame);
        listPanel[e]->setFixedSize(ListWidth / Twips, ListHeight / Twips);
        listPanel[e]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        listPanel[e]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        listPanel[e]->setFrameShape(QFrame::NoFrame);
        row->addWidget(listPanel[e]);
        Command1[e] = new QPushButton(QStringLiteral("Clear"), frame);
        row->addWidget(Command1[e], 0, Qt::AlignTop);
        row->addStretch();
        top->addWidget(frame);
        connect(Command1[e], &QPushButton::clicked, this, [this, e] {
            const bool right = e == 0;
            m_rules.Clear(right);
            QButtonGroup* group = m_groups[e];
            group->setExclusive(false);
            for (QRadioButton* b : right ? btnRight : btnLeft)
                b->setChecked(false);
            group->setExclusive(true);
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
    for (int k = 0; k < 3; ++k) {
        grid->addWidget(new QLabel(QString::number(k + 1), fmSolutions), k + 2, 0);
        cmbSolutions[k] = new QComboBox(fmSolutions);
        cmbSolutions[k]->setObjectName(QString::fromLatin1(productNames[k]));
        cmbSolutions[k]->addItem(QString::fromLatin1(PrintSelectRules::NoProduct));
        for (const std::string& s : SolutionNames)
            cmbSolutions[k]->addItem(Q(s));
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
    connect(chkSupplySolutions, &QCheckBox::toggled, this, [this](bool on) {
        m_rules.solutionsTicked = on;
        for (int k = 0; k < 3; ++k) {
            cmbSolutions[k]->setEnabled(on);
            spxSolutions[k]->SetEnabled(on);
        }
    });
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
    m_rules.Build(CurrentPatient);
    FillEye(true);
    FillEye(false);
}

void frmPrintSelect::FillEye(bool right)
{
    const PrintSelectRules::Eye& eye = m_rules.EyeOf(right);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, Qt::white);
    content->setPalette(pal);
    QFont small = content->font();
    small.setPointSizeF(7);
    content->setFont(small);
    auto* group = new QButtonGroup(content);
    m_groups[right ? 0 : 1] = group;
    std::vector<QRadioButton*>& buttons = right ? btnRight : btnLeft;
    std::vector<RowLabels>& labels = right ? rowsRight : rowsLeft;
    int rowTop = -300;
    for (const PrintSelectRules::Row& row : eye.rows) {
        rowTop += row.isLens ? 250 : 400;
        const int left = row.isLens ? 1000 : 500;
        labels.push_back({RowLabel(content, right ? "lblTypeR" : "lblTypeL", Q(row.type), left, rowTop, 1455),
                          RowLabel(content, right ? "lblDetailsR" : "lblDetailsL", Q(row.details), left + 1500,
                                   rowTop, 2500),
                          RowLabel(content, right ? "lblDateR" : "lblDateL", Q(row.date), 5000, rowTop, 1455)});
        if (!row.isLens)
            continue;
        auto* b = new QRadioButton(content);
        b->setGeometry(6500 / Twips, rowTop / Twips, 375 / Twips, 255 / Twips);
        group->addButton(b);
        buttons.push_back(b);
        const int offered = row.offered;
        connect(b, &QRadioButton::clicked, this, [this, right, offered] {
            m_rules.Choose(right, offered);
            UpdateEnabling();
        });
    }
    content->setFixedSize((ListWidth - 255) / Twips, (rowTop + 500) / Twips);
    listPanel[right ? 0 : 1]->setWidget(content);
}

void frmPrintSelect::ReadSolutions()
{
    for (int k = 0; k < 3; ++k) {
        m_rules.products[k] = cmbSolutions[k]->currentText().toStdString();
        m_rules.quantities[k] = static_cast<int>(spxSolutions[k]->Value());
    }
}

void frmPrintSelect::UpdateEnabling()
{
    const bool on = m_rules.CommandsEnabled();
    cmdPrint->setEnabled(on);
    cmdMakePDF->setEnabled(on);
    cmdEmail->setEnabled(on);
    fmSolutions->setEnabled(on);
}

void frmPrintSelect::AfterOrder()
{
    cmdCancel->setText(QStringLiteral("Close"));
    cmdCancel->setFocus();
}

void frmPrintSelect::OnPrint()
{
    ReadSolutions();
    if (m_rules.Print() != PrintSelectRules::Outcome::Stopped)
        AfterOrder();
}

void frmPrintSelect::OnMakePdf()
{
    ReadSolutions();
    if (m_rules.PrintToPdf() != PrintSelectRules::Outcome::Stopped)
        AfterOrder();
}

void frmPrintSelect::OnEmail()
{
    m_rules.Email();
    AfterOrder();
    frmEmail::OpenModal(this);
}

void frmPrintSelect::ShowHelp()
{
    auto* help = new frmOrderLensesHelp(this);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->open();
}
