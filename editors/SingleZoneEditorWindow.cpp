#include "editors/SingleZoneEditorWindow.h"

#include "spinex1/Spinex1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

void ShowBox(Spinex1* w, const EditorBox& box)
{
    if (w->Value() != box.value)
        w->SetValue(box.value);
    if (box.blank)
        w->SetText(QString());
    w->setVisible(box.visible);
    w->SetEnabled(box.enabled);
}

void ShowCombo(QComboBox* combo, const std::vector<std::string>& items, const std::string& text)
{
    QStringList list;
    for (const std::string& item : items)
        list << Q(item);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    const QSignalBlocker block(combo);
    if (shown != list) {
        combo->clear();
        combo->addItems(list);
    }
    combo->setEditText(Q(text));
}

QComboBox* MakeCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // The text may name a material that is not in the list, as a stored lens can.
    combo->setEditable(true);
    combo->lineEdit()->setReadOnly(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

} // namespace

SingleZoneEditorWindow::SingleZoneEditorWindow(SingleZoneDesign design, QWidget* parent)
    : LensEditorWindow(parent), m_shell(design)
{
    setWindowTitle(Q("Edit Lens > " + m_shell.DesignName()));
    const bool varifocal = design == SingleZoneDesign::VeloraVarifocal;
    setFixedSize(varifocal ? 15255 / 15 : 15345 / 15, varifocal ? 9990 / 15 : 10470 / 15);
    BuildPanel();
    BuildLensBoxes();
    BuildButtons();
    BuildPictures(8490, 30, 6780);
    m_shell.Picture.draw = [this] { DrawLensPicture(); };
    m_shell.Picture.clear = [this] { ClearLensPicture(); };
    WireEvents();
}

void SingleZoneEditorWindow::BuildPanel()
{
    lblPxEye = AddLabel(QStringLiteral("PATIENT / EYE"), 1800, 240, 5300);
    QFont bold = lblPxEye->font();
    bold.setBold(true);
    lblPxEye->setFont(bold);

    const int columns[] = {3150, 4140, 5190, 6240};
    const char* heads[] = {"Radius", "Eccent.", "p-value", "Shape Factor"};
    const char* subHeads[] = {"", "e", "p = 1-e^2", "SF = e^2"};
    for (int i = 0; i < 4; ++i) {
        AddLabel(QString::fromLatin1(heads[i]), columns[i], 540, 1300);
        AddLabel(QString::fromLatin1(subHeads[i]), columns[i], 750, 1300);
    }
    auto sunken = [this](int left, int top) {
        QLabel* label = AddLabel(QString(), left, top, 825, 255);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    AddLabel(QStringLiteral("Sim K, Flat:"), 1860, 960);
    lblFlatR = sunken(columns[0], 960);
    lblFlatE = sunken(columns[1], 960);
    lblFlatP = sunken(columns[2], 960);
    lblFlatSF = sunken(columns[3], 960);
    AddLabel(QStringLiteral("Sim K, Steep:"), 1860, 1230);
    lblSteepR = sunken(columns[0], 1230);
    lblSteepE = sunken(columns[1], 1230);
    lblSteepP = sunken(columns[2], 1230);
    lblSteepSF = sunken(columns[3], 1230);
    optUnitsRadius[0] = new QRadioButton(QStringLiteral("mm"), this);
    Place(optUnitsRadius[0], columns[0], 1530, 900, 240);
    optUnitsRadius[1] = new QRadioButton(QStringLiteral("D"), this);
    Place(optUnitsRadius[1], columns[0], 1740, 900, 240);
    optUnitsRadius[0]->setChecked(true);

    AddLabel(QStringLiteral("Spectacle Rx:"), 1860, 2040);
    lblRxSph = sunken(columns[0], 2040);
    AddLabel(QStringLiteral("/"), 4000, 2040, 120);
    lblRxCyl = sunken(columns[1], 2040);
    AddLabel(QStringLiteral("\u00d7"), 5000, 2040, 150);
    lblRxAxis = sunken(columns[2], 2040);
    AddLabel(QStringLiteral("@"), 6060, 2040, 150);
    lblBVD = sunken(columns[3], 2040);
    lblBVD->setText(QStringLiteral("12mm"));
    AddLabel(QStringLiteral("Ocular Rx:"), 1860, 2310);
    lblOcSph = sunken(columns[0], 2310);
    lblOcCyl = sunken(columns[1], 2310);
    lblOcAxis = sunken(columns[2], 2310);

    const bool varifocal = m_shell.Design() == SingleZoneDesign::VeloraVarifocal;
    AddLabel(varifocal ? QStringLiteral("True Clinical Reading Add:") : QStringLiteral("Reading Add:"),
             varifocal ? 1000 : 1860, 2730, varifocal ? 2100 : 1300);
    lblReadingAdd = sunken(columns[0], 2730);
    chkMakeMonovision = new QCheckBox(QStringLiteral("Incorporate for monovision"), this);
    Place(chkMakeMonovision, 4140, 2730, 3000, 255);
    QLabel* monoCaption = AddLabel(QStringLiteral("Monovision Rx:"), 1860, 3000);
    lblMonoOcSph = AddLabel(QString(), columns[0], 3000, 825);
    lblMonoSlash = AddLabel(QStringLiteral("/"), 4000, 3000, 120);
    lblMonoOcCyl = AddLabel(QString(), columns[1], 3000, 825);
    lblMonoX = AddLabel(QStringLiteral("\u00d7"), 5000, 3000, 150);
    lblMonoOcAxis = AddLabel(QString(), columns[2], 3000, 825);
    if (varifocal) {
        for (QWidget* w : {static_cast<QWidget*>(chkMakeMonovision), static_cast<QWidget*>(monoCaption),
                           static_cast<QWidget*>(lblMonoOcSph), static_cast<QWidget*>(lblMonoSlash),
                           static_cast<QWidget*>(lblMonoOcCyl), static_cast<QWidget*>(lblMonoX),
                           static_cast<QWidget*>(lblMonoOcAxis)})
            w->hide();
    }

    QLabel* lens = AddLabel(QStringLiteral("LENS"), 1860, 3840);
    lens->setFont(bold);
    AddLabel(QStringLiteral("Material ........"), 1860, 4140, 2000);
    cmbMat = MakeCombo(this);
    Place(cmbMat, 3990, 4140, 3000, 315);
    AddLabel(QStringLiteral("Tint ..............."), 1860, 4470, 2000);
    cmbTint = MakeCombo(this);
    Place(cmbTint, 3990, 4470, 3000, 315);
}

Spinex1* SingleZoneEditorWindow::AddBox(const EditorBox& box, int left, int top, bool isSigned)
{
    auto* spx = new Spinex1(this);
    spx->SetMin(box.min);
    spx->SetMax(box.max);
    spx->SetIncrement(box.increment);
    spx->SetDecimalPlaces(box.decimals);
    spx->SetSigned(isSigned);
    spx->SetLocked(true);
    spx->SetValue(box.value);
    Place(spx, left, top, 1150, 300);
    return spx;
}

void SingleZoneEditorWindow::BuildLensBoxes()
{
    const bool ultra = m_shell.Design() == SingleZoneDesign::VeloraUltra ||
                       m_shell.Design() == SingleZoneDesign::VeloraVarifocal;
    chkToricBackSurface = new QCheckBox(QStringLiteral("TORIC BACK SURFACE"), this);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9);
    chkToricBackSurface->setFont(arial);
    Place(chkToricBackSurface, 1830, 5100, 3000, 300);
    chkToricBackSurface->setVisible(m_shell.HasToricBox());

    AddLabel(ultra ? QStringLiteral("Base curve:") : QStringLiteral("Base curve ......"), 1860, 5670, 2000);
    AddLabel(ultra ? QStringLiteral("Total diameter (mm):") : QStringLiteral("Diameter ........"), 1860, 6000, 2100);
    AddLabel(ultra ? QStringLiteral("Back vertex power:") : QStringLiteral("Power ............"), 1860, 6345, 2100);
    spxBOZR = AddBox(m_shell.spxBOZR, 3990, 5670, false);
    spxTD = AddBox(m_shell.spxTD, 3990, 6000, false);
    spxBVP = AddBox(m_shell.spxBVP, 3990, 6345, true);
    Label1 = AddLabel(QStringLiteral("\u00d7"), 5160, 5670, 90);
    spxSteepBOZR = AddBox(m_shell.spxSteepBOZR, 5250, 5670, false);
    Label2 = AddLabel(QStringLiteral("\u00d7"), 5160, 6345, 90);
    spxSteepBVP = AddBox(m_shell.spxSteepBVP, 5250, 6345, true);
    spxSteepBVP->SetEnabled(false);
}

void SingleZoneEditorWindow::BuildButtons()
{
    const bool varifocal = m_shell.Design() == SingleZoneDesign::VeloraVarifocal;
    cmdEditApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdEditOK = new QPushButton(varifocal ? QStringLiteral("OK") : QStringLiteral("Save"), this);
    cmdEditClose = new QPushButton(QStringLiteral("Cancel"), this);
    if (varifocal) {
        Place(cmdEditApply, 1860, 9060, 1355, 345);
        Place(cmdEditOK, 3360, 9060, 1355, 345);
        Place(cmdEditClose, 4860, 9060, 1355, 345);
    } else {
        Place(cmdEditApply, 1860, 8220, 1355, 345);
        Place(cmdEditOK, 1860, 8640, 1355, 345);
        Place(cmdEditClose, 1860, 9060, 1355, 345);
    }
}

void SingleZoneEditorWindow::WireEvents()
{
    LensEditorShell& s = m_shell;
    for (QRadioButton* opt : optUnitsRadius)
        connect(opt, &QRadioButton::clicked, this, [this] { Run([this] { m_shell.ToggleRadiusUnits(optUnitsRadius[1]->isChecked()); }); });
    connect(cmbMat, &QComboBox::activated, this, [this, &s](int i) {
        Run([&] {
            s.MatText = cmbMat->itemText(i).toStdString();
            s.SelectMaterial();
        });
    });
    if (s.Design() != SingleZoneDesign::Nimbra) {
        connect(cmbTint, &QComboBox::activated, this, [this, &s](int i) {
            Run([&] {
                s.TintText = cmbTint->itemText(i).toStdString();
                s.SelectTint();
            });
        });
    }
    connect(chkMakeMonovision, &QCheckBox::clicked, this, [this, &s](bool on) { Run([&] { s.ToggleMonovision(on); }); });
    connect(chkToricBackSurface, &QCheckBox::clicked, this,
            [this, &s](bool on) { Run([&] { s.ToggleToricBackSurface(on); }); });
    connect(cmdEditApply, &QPushButton::clicked, this, [this, &s] { Run([&] { s.ApplyLensEdit(); }); });
    connect(cmdEditOK, &QPushButton::clicked, this, [this, &s] { Run([&] { s.SaveEditedLens(); }); });
    connect(cmdEditClose, &QPushButton::clicked, this, [this] { CancelClicked(); });
    connect(spxBOZR, &Spinex1::Spin, this, [this, &s] { Run([&] { s.StepBaseCurve(); }); });
    for (Spinex1* box : {spxBVP, spxTD, spxSteepBOZR})
        connect(box, &Spinex1::Spin, this, [this, &s] { Run([&] { s.ApplyOnSpin(); }); });
    if (s.Design() == SingleZoneDesign::VeloraVarifocal)
        connect(spxSteepBVP, &Spinex1::Spin, this, [this, &s] { Run([&] { s.SpinSteepPower(); }); });
    connect(cmdFlat, &QPushButton::clicked, this, [this] {
        if (m_shell.FluoresceinDrawn)
            DrawLensPicture();
    });
    connect(cmdSteep, &QPushButton::clicked, this, [this] {
        if (m_shell.FluoresceinDrawn)
            DrawLensPicture();
    });
}

template <class Op>
void SingleZoneEditorWindow::Run(Op op)
{
    ReadBoxes();
    op();
    ShowShell();
    CloseWhenDone();
}

void SingleZoneEditorWindow::CancelClicked()
{
    Run([this] { m_shell.CancelLensEdit(); });
}

void SingleZoneEditorWindow::Open()
{
    m_shell.OpenLensEditor();
    ShowShell();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void SingleZoneEditorWindow::ReadBoxes()
{
    m_shell.spxBOZR.value = spxBOZR->Value();
    m_shell.spxTD.value = spxTD->Value();
    m_shell.spxBVP.value = spxBVP->Value();
    m_shell.spxSteepBOZR.value = spxSteepBOZR->Value();
    m_shell.spxSteepBVP.value = spxSteepBVP->Value();
}

void SingleZoneEditorWindow::ShowShell()
{
    const LensEditorShell& s = m_shell;
    const PatientPanelTexts& p = s.Panel;
    lblPxEye->setText(Q(p.PxEye));
    lblFlatR->setText(Q(p.FlatR));
    lblFlatE->setText(Q(p.FlatE));
    lblFlatP->setText(Q(p.FlatP));
    lblFlatSF->setText(Q(p.FlatSF));
    lblSteepR->setText(Q(p.SteepR));
    lblSteepE->setText(Q(p.SteepE));
    lblSteepP->setText(Q(p.SteepP));
    lblSteepSF->setText(Q(p.SteepSF));
    lblRxSph->setText(Q(p.RxSph));
    lblRxCyl->setText(Q(p.RxCyl));
    lblRxAxis->setText(Q(p.RxAxis));
    lblBVD->setText(Q(p.BVD));
    lblOcSph->setText(Q(p.OcSph));
    lblOcCyl->setText(Q(p.OcCyl));
    lblOcAxis->setText(Q(p.OcAxis));
    lblReadingAdd->setText(Q(p.ReadingAdd));
    if (s.HasMonovision()) {
        chkMakeMonovision->setChecked(s.MonovisionTicked);
        lblMonoOcSph->setText(Q(p.MonoOcSph));
        lblMonoOcCyl->setText(Q(p.MonoOcCyl));
        lblMonoOcAxis->setText(Q(p.MonoOcAxis));
        for (QLabel* label : {lblMonoOcSph, lblMonoOcCyl, lblMonoOcAxis, lblMonoSlash, lblMonoX})
            label->setVisible(p.MonoVisible);
    }
    ShowCombo(cmbMat, s.MatItems, s.MatText);
    ShowCombo(cmbTint, s.TintItems, s.TintText);
    if (s.HasToricBox()) {
        chkToricBackSurface->setVisible(s.ToricBoxVisible);
        chkToricBackSurface->setChecked(s.ToricTicked);
    }
    ShowBox(spxBOZR, s.spxBOZR);
    ShowBox(spxTD, s.spxTD);
    ShowBox(spxBVP, s.spxBVP);
    ShowBox(spxSteepBOZR, s.spxSteepBOZR);
    ShowBox(spxSteepBVP, s.spxSteepBVP);
    Label1->setVisible(s.SteepControlsVisible);
    Label2->setVisible(s.SteepControlsVisible);
    cmdEditApply->setEnabled(s.ApplyEnabled);
    cmdEditOK->setEnabled(s.SaveEnabled);
}

void SingleZoneEditorWindow::CloseWhenDone()
{
    if (m_shell.Closed) {
        hide();
        done(QDialog::Accepted);
    }
}
