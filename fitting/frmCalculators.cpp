/*
 * Builds and drives the contact lens calculators dialog: five tabs converting a spectacle
 * prescription to ocular form, finding effective power at a vertex distance, turning dioptres into
 * radius and back, and computing front and back vertex powers. Text boxes are routed through
 * eventFilter: gaining focus selects their text, and losing it runs BoxLeft, which range-checks
 * the spectacle entries, puts back the last good text on failure, reformats the entry and, on the
 * dioptres tab, fills the counterpart. m_loading is set while the constructor runs, so focus
 * changes and index clicks then do nothing. Each calculation button reads its boxes, calls the
 * optical calculators and writes formatted results, clearing them or showing Error on failure.
 */
#include "fitting/frmCalculators.h"

#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "fitting/FittingWidgets.h"
#include "fitting/OpticalCalculators.h"
#include "spinex1/Spinex1.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Separate pictures for positive, negative and zero values, so a non-zero power always carries its
// sign with two decimals.
constexpr const char* PowerPicture = " +#0.00; -#0.00; #0";

QLineEdit* MakeBox(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(90);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Picks the picture by code: 0 power, 1 one decimal, 3 three, 4 four, anything else (2 included)
// two decimals; the box's own text is parsed and written back, so 12 becomes 12.00 under code 2.
void FormatByCode(QLineEdit* box, int code)
{
    const double v = TypedVal(box->text());
    const char* picture = "##0.00";
    switch (code) {
    case 0: picture = PowerPicture; break;
    case 1: picture = "##0.0"; break;
    case 3: picture = "#0.000"; break;
    case 4: picture = "#0.0000"; break;
    default: break;
    }
    box->setText(Q(Format(v, picture)));
}

SpinSetup PowerSpin()
{
    // Both vertex power tabs use these setups, so their matching boxes start alike.
    return {-50, 50, 0.25, 2, true, true, 14};
}
SpinSetup ThicknessSpin()
{
    return {0, 5, 0.01, 2, false, true, 0.47};
}
SpinSetup RadiusSpin()
{
    return {1, 25, 0.05, 2, false, true, 7.8};
}
SpinSetup IndexSpin()
{
    return {1, 3, 0.005, 3, false, true, 1.429};
}

} // namespace

frmCalculators::frmCalculators(QWidget* parent) : QDialog(parent)
{
    // Raised until the constructor ends: eventFilter skips focus-out handling and optRI_Click
    // returns early while it is set.
    m_loading = true;
    setObjectName(QStringLiteral("frmCalculators"));
    setWindowTitle(QStringLiteral("Contact Lens Calculators"));
    // A title bar without its system buttons; the Close button below is the way to accept the
    // dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Tabs with a narrower padding, so all five captions fit the window's width whole.
    setStyleSheet(QStringLiteral("QDialog, QTabWidget QWidget#tab { background: white; }"
                                 "QTabBar::tab { padding: 4px 7px; }"));
    auto* layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(BuildOcularTab(), QStringLiteral("Ocular Rx"));
    SSTab1->addTab(BuildVertexTab(), QStringLiteral("Vertex distance"));
    SSTab1->addTab(BuildDioptresTab(), QStringLiteral("Dioptres to mm"));
    SSTab1->addTab(BuildFrontVertexTab(), QStringLiteral("Front vertex power"));
    SSTab1->addTab(BuildBackVertexTab(), QStringLiteral("Back vertex power"));
    // Opens on the front vertex power tab; this happens before currentChanged is connected, so
    // SSTab1_Click does not run for it.
    SSTab1->setCurrentIndex(3);
    SSTab1->setUsesScrollButtons(false);
    SSTab1->tabBar()->setElideMode(Qt::ElideNone);
    layout->addWidget(SSTab1);
    auto* cmdCloseTools = MakeButton(this, QStringLiteral("&Close"), "cmdCloseTools");
    layout->addWidget(cmdCloseTools, 0, Qt::AlignRight);
    connect(cmdCloseTools, &QPushButton::clicked, this, &QDialog::accept);
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmCalculators::SSTab1_Click);

    // The dioptres tab starts at 43.00 D with the radius it gives at m_index, the same values
    // optRI_Click writes after a new index is picked.
    double radius = 0;
    DioptresToMM(m_index, 43.0, radius);
    lblDtoMM_RI->setText(Q(Format(m_index, "##0.0000 ")));
    txtDtoMM_D->setText(Q(Format(43.0, "##0.00 ")));
    txtDtoMM_MM->setText(Q(Format(radius, "##0.00 ")));
    CentreInTwips(this, 8925, 7110);
    m_loading = false;
}

QWidget* frmCalculators::BuildOcularTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto* g = new QGridLayout(tab);
    fptSpecSph = MakeBox(tab, "fptSpecSph");
    fptSpecCyl = MakeBox(tab, "fptSpecCyl");
    txtSpecAxis = MakeBox(tab, "txtSpecAxis");
    txtSpecBVD = MakeBox(tab, "txtSpecBVD", QStringLiteral("12.00"));
    fptOcSph = MakeBox(tab, "fptOcSph");
    fptOcCyl = MakeBox(tab, "fptOcCyl");
    fptOcAxis = MakeBox(tab, "fptOcAxis");
    g->addWidget(MakeLabel(tab, QStringLiteral("Spectacle Rx:")), 0, 0, 1, 4);
    g->addWidget(MakeLabel(tab, QStringLiteral("Sphere")), 1, 0);
    g->addWidget(MakeLabel(tab, QStringLiteral("Cylinder")), 1, 1);
    g->addWidget(MakeLabel(tab, QStringLiteral("Axis")), 1, 2);
    g->addWidget(MakeLabel(tab, QStringLiteral(" BVD")), 1, 3);
    g->addWidget(fptSpecSph, 2, 0);
    g->addWidget(fptSpecCyl, 2, 1);
    g->addWidget(txtSpecAxis, 2, 2);
    g->addWidget(txtSpecBVD, 2, 3);
    auto* cmdCalcOcRx = MakeButton(tab, QStringLiteral("Con&vert to Ocular Rx in Minus Cylinder Form"), "cmdCalcOcRx");
    g->addWidget(cmdCalcOcRx, 3, 0, 1, 4);
    g->addWidget(MakeLabel(tab, QStringLiteral("Ocular Rx in Minus Cylinder Form:")), 4, 0, 1, 4);
    g->addWidget(fptOcSph, 5, 0);
    g->addWidget(fptOcCyl, 5, 1);
    g->addWidget(fptOcAxis, 5, 2);
    g->setRowStretch(6, 1);
    // Only these spectacle entries are range-checked; their initial text, empty or 12.00 for the
    // BVD, is the first last-good value KeepInRange can put back.
    for (QLineEdit* box : {fptSpecSph, fptSpecCyl, txtSpecAxis, txtSpecBVD}) {
        Watch(box);
        m_lastGood[box] = box->text();
    }
    connect(cmdCalcOcRx, &QPushButton::clicked, this, &frmCalculators::cmdCalcOcRx_Click);
    return tab;
}

QWidget* frmCalculators::BuildVertexTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto* g = new QGridLayout(tab);
    txtVD_pwr = MakeBox(tab, "txtVD_pwr");
    txtVD_vd = MakeBox(tab, "txtVD_vd", QStringLiteral("12.00"));
    lblVD_effpwr = MakeResultLabel(tab, "lblVD_effpwr");
    g->addWidget(MakeLabel(tab, QStringLiteral("Power in Dioptres (D):")), 0, 0);
    g->addWidget(txtVD_pwr, 0, 1);
    g->addWidget(MakeLabel(tab, QStringLiteral("Vertex distance (mm):")), 1, 0);
    g->addWidget(txtVD_vd, 1, 1);
    auto* cmdVD_calc = MakeButton(tab, QStringLiteral("Calculate"), "cmdVD_calc");
    g->addWidget(cmdVD_calc, 2, 1);
    g->addWidget(MakeLabel(tab, QStringLiteral("Effective power at 0 mm (D):")), 3, 0);
    g->addWidget(lblVD_effpwr, 3, 1);
    g->setRowStretch(4, 1);
    // Watched only for reformatting on leaving: RangeOf gives these boxes no limits.
    Watch(txtVD_pwr);
    Watch(txtVD_vd);
    connect(cmdVD_calc, &QPushButton::clicked, this, &frmCalculators::cmdVD_calc_Click);
    return tab;
}

QWidget* frmCalculators::BuildDioptresTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto* g = new QGridLayout(tab);
    auto* help = MakeLabel(tab, QStringLiteral("To use: 1) Click on the source of the refractive index to use.  2) Enter "
                                               "either a value of Dioptres or Radius in the appropriate box and press the "
                                               "TAB key to display the calculated value of the other parameter."));
    help->setWordWrap(true);
    g->addWidget(help, 0, 0, 1, 3);
    txtDtoMM_D = MakeBox(tab, "txtDtoMM_D");
    txtDtoMM_MM = MakeBox(tab, "txtDtoMM_MM");
    g->addWidget(MakeLabel(tab, QStringLiteral("Dioptres:")), 1, 0);
    g->addWidget(txtDtoMM_D, 1, 1);
    g->addWidget(MakeLabel(tab, QStringLiteral("Radius in mm:")), 2, 0);
    g->addWidget(txtDtoMM_MM, 2, 1);
    auto* frame = new QGroupBox(QStringLiteral("Refractive index"), tab);
    auto* v = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < RefractiveIndexOptions; ++i) {
        optRI[i] = new QRadioButton(QString::fromLatin1(RefractiveIndexCaption(i)), frame);
        optRI[i]->setObjectName(QStringLiteral("optRI_%1").arg(i));
        // Each button's id is its option index, which idClicked passes to optRI_Click.
        group->addButton(optRI[i], i);
        v->addWidget(optRI[i]);
    }
    // setChecked emits no idClicked, so checking the first option here does not change m_index.
    optRI[0]->setChecked(true);
    lblDtoMM_RI = MakeLabel(frame, QString(), "lblDtoMM_RI");
    v->addWidget(lblDtoMM_RI);
    g->addWidget(frame, 1, 2, 3, 1);
    g->setRowStretch(4, 1);
    Watch(txtDtoMM_D);
    Watch(txtDtoMM_MM);
    connect(group, &QButtonGroup::idClicked, this, &frmCalculators::optRI_Click);
    return tab;
}

QWidget* frmCalculators::BuildFrontVertexTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto* g = new QGridLayout(tab);
    spxBVP = MakeSpin(tab, "spxBVP", PowerSpin());
    spxTC = MakeSpin(tab, "spxTC", ThicknessSpin());
    spxBOZR = MakeSpin(tab, "spxBOZR", RadiusSpin());
    spxRI = MakeSpin(tab, "spxRI", IndexSpin());
    lblFVP = MakeResultLabel(tab, "lblFVP");
    // Captions and boxes pair by position; the back vertex tab lists radius before thickness.
    const QString captions[] = {QStringLiteral("Back vertex power (D):"), QStringLiteral("Centre thickness (mm):"),
                                QStringLiteral("Back optic zone radius (mm):"), QStringLiteral("Material refractive index:")};
    Spinex1* boxes[] = {spxBVP, spxTC, spxBOZR, spxRI};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(MakeLabel(tab, captions[i]), i, 0);
        g->addWidget(boxes[i], i, 1);
    }
    auto* cmdCalcFVP = MakeButton(tab, QStringLiteral("Calculate"), "cmdCalcFVP");
    g->addWidget(cmdCalcFVP, 4, 1);
    g->addWidget(MakeLabel(tab, QStringLiteral("Front vertex power (D):")), 5, 0);
    g->addWidget(lblFVP, 5, 1);
    g->setRowStretch(6, 1);
    connect(cmdCalcFVP, &QPushButton::clicked, this, &frmCalculators::cmdCalcFVP_Click);
    return tab;
}

QWidget* frmCalculators::BuildBackVertexTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto* g = new QGridLayout(tab);
    spxBVP_FVP = MakeSpin(tab, "spxBVP_FVP", PowerSpin());
    spxBVP_BOZR = MakeSpin(tab, "spxBVP_BOZR", RadiusSpin());
    spxBVP_TC = MakeSpin(tab, "spxBVP_TC", ThicknessSpin());
    spxBVP_RI = MakeSpin(tab, "spxBVP_RI", IndexSpin());
    lblBVP = MakeResultLabel(tab, "lblBVP");
    const QString captions[] = {QStringLiteral("Front vertex power (D):"), QStringLiteral("Back optic zone radius (mm):"),
                                QStringLiteral("Centre thickness (mm):"), QStringLiteral("Material refractive index:")};
    Spinex1* boxes[] = {spxBVP_FVP, spxBVP_BOZR, spxBVP_TC, spxBVP_RI};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(MakeLabel(tab, captions[i]), i, 0);
        g->addWidget(boxes[i], i, 1);
    }
    auto* cmdCalcBVP = MakeButton(tab, QStringLiteral("Calculate"), "cmdCalcBVP");
    g->addWidget(cmdCalcBVP, 4, 1);
    g->addWidget(MakeLabel(tab, QStringLiteral("Back vertex power (D):")), 5, 0);
    g->addWidget(lblBVP, 5, 1);
    g->setRowStretch(6, 1);
    connect(cmdCalcBVP, &QPushButton::clicked, this, &frmCalculators::cmdCalcBVP_Click);
    return tab;
}

// The dialog filters the box's events, so its focus changes reach eventFilter.
void frmCalculators::Watch(QLineEdit* box)
{
    box->installEventFilter(this);
}

bool frmCalculators::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Gaining focus selects the whole text, so typing replaces it; the spectacle sphere and
    // cylinder boxes keep their caret instead.
    if (box && event->type() == QEvent::FocusIn && box != fptSpecSph && box != fptSpecCyl)
        box->selectAll();
    if (box && event->type() == QEvent::FocusOut && !m_loading)
        BoxLeft(box);
    // The event is never consumed here; the base filter's answer is returned, so the box still
    // handles its own focus events.
    return QDialog::eventFilter(watched, event);
}

// What leaving a box rewrites, and on the dioptres tab the counterpart it works out.
void frmCalculators::BoxLeft(QLineEdit* box)
{
    // An out-of-range entry has already been put back and reported, so nothing is reformatted.
    if (!KeepInRange(box))
        return;
    // An axis left empty stays empty, not the 0.0 no axis can be: a sphere needs none.
    if (box == txtSpecAxis && box->text().trimmed().isEmpty())
        return;
    // Powers pass through float and get a sign and two decimals; the effective-power vertex
    // distance gets one decimal.
    if (box == fptSpecSph || box == fptSpecCyl || box == txtVD_pwr) {
        box->setText(Q(Format(static_cast<float>(TypedVal(box->text())), PowerPicture)));
    } else if (box == txtVD_vd) {
        box->setText(Q(Format(static_cast<float>(TypedVal(box->text())), "##0.0")));
    } else if (box == txtSpecAxis) {
        // The spectacle axis gets one decimal, its vertex distance two.
        FormatByCode(box, 1);
    } else if (box == txtSpecBVD) {
        FormatByCode(box, 2);
    } else if (box == txtDtoMM_D || box == txtDtoMM_MM) {
        // The entry is reformatted first, so the conversion uses the shown two-decimal value; the
        // same DioptresToMM call serves both directions.
        FormatByCode(box, 2);
        QLineEdit* other = box == txtDtoMM_D ? txtDtoMM_MM : txtDtoMM_D;
        double result = 0;
        // a zero entry has no counterpart: the other box is emptied rather than showing infinity
        if (DioptresToMM(m_index, TypedVal(box->text()), result))
            other->setText(Q(Format(result, "##0.00 ")));
        else
            other->clear();
    }
    // Only ranged boxes keep a last-good text, the reformatted one, which KeepInRange puts back
    // after a later bad entry.
    if (RangeOf(box))
        m_lastGood[box] = box->text();
}

const EntryRange* frmCalculators::RangeOf(const QLineEdit* box) const
{
    // Only the four spectacle entries have limits; null means no check.
    if (box == fptSpecSph)
        return &SpecSphereRange;
    if (box == fptSpecCyl)
        return &SpecCylinderRange;
    if (box == txtSpecAxis)
        return &SpecAxisRange;
    if (box == txtSpecBVD)
        return &SpecVertexRange;
    return nullptr;
}

bool frmCalculators::KeepInRange(QLineEdit* box)
{
    const EntryRange* range = RangeOf(box);
    // Unranged boxes and empty ones pass without a check.
    if (!range || box->text().trimmed().isEmpty())
        return true;
    if (range->Holds(TypedVal(box->text())))
        return true;
    // Put back before the message: the message box takes the focus, which leaves the box again.
    box->setText(m_lastGood.value(box));
    box->selectAll();
    Ui().MsgBox(Spinex1::OutOfRangeText, Spinex1::OutOfRangeTitle, MsgButtons::OK, MsgIcon::Information);
    return false;
}

void frmCalculators::cmdCalcOcRx_Click()
{
    // A cylinder needs its axis; every entry keeps to its limits.
    const bool cylinder = TypedVal(fptSpecCyl->text()) != 0;
    // Unlike KeepInRange, empty entries are not exempt here; only the axis is skipped, and only
    // when the cylinder is zero. The first failure shows the message, focuses that box and clears
    // the results.
    for (QLineEdit* box : {fptSpecSph, fptSpecCyl, txtSpecAxis, txtSpecBVD}) {
        const bool needed = box != txtSpecAxis || cylinder;
        if (needed && !RangeOf(box)->Holds(TypedVal(box->text()))) {
            Ui().MsgBox(Spinex1::OutOfRangeText, Spinex1::OutOfRangeTitle, MsgButtons::OK, MsgIcon::Information);
            box->setFocus();
            for (QLineEdit* result : {fptOcSph, fptOcCyl, fptOcAxis})
                result->clear();
            return;
        }
    }

    const float s = static_cast<float>(TypedVal(fptSpecSph->text()));
    const float c = static_cast<float>(TypedVal(fptSpecCyl->text()));
    const float a = static_cast<float>(TypedVal(txtSpecAxis->text()));
    const float d = static_cast<float>(TypedVal(txtSpecBVD->text()));
    OcularConversion o;
    // A failed conversion leaves the ocular boxes empty rather than showing an earlier result.
    if (!ConvertToOcularRx(s, c, a, d, o)) {
        for (QLineEdit* box : {fptOcSph, fptOcCyl, fptOcAxis})
            box->clear();
        return;
    }
    // Sphere and cylinder with sign and two decimals, axis with one decimal.
    fptOcSph->setText(Q(Format(o.Sph, PowerPicture)));
    fptOcCyl->setText(Q(Format(o.Cyl, PowerPicture)));
    fptOcAxis->setText(Q(Format(o.Axis, "##0.0")));
}

void frmCalculators::cmdVD_calc_Click()
{
    const float p = static_cast<float>(TypedVal(txtVD_pwr->text()));
    const float d = static_cast<float>(TypedVal(txtVD_vd->text()));
    // EffectivePower reports each range separately; both messages can show in turn, and focus then
    // ends on the distance box.
    const EffectivePowerResult r = EffectivePower(p, d);
    if (!r.PowerInRange) {
        Ui().Beep();
        Ui().MsgBox("Spectacle Rx out of range: use -60.00D to +60.00D", "Effective Power", MsgButtons::OK,
                    MsgIcon::Critical);
        txtVD_pwr->setFocus();
    }
    if (!r.DistanceInRange) {
        Ui().Beep();
        Ui().MsgBox("Vertex distance is out of range: use 0mm to 25mm", "Effective Power", MsgButtons::OK,
                    MsgIcon::Critical);
        txtVD_vd->setFocus();
    }
    // The result appears only when r.Ok; otherwise the label is emptied so no earlier power stays
    // shown.
    if (r.Ok)
        lblVD_effpwr->setText(Q(Format(r.Power, PowerPicture)));
    else
        lblVD_effpwr->clear();
}

void frmCalculators::cmdCalcFVP_Click()
{
    float fvp = 0;
    // A failed calculation writes Error into the result label.
    if (CalcFVP(static_cast<float>(spxBVP->Value()), static_cast<float>(spxTC->Value()),
                static_cast<float>(spxBOZR->Value()), static_cast<float>(spxRI->Value()), fvp))
        lblFVP->setText(Q(Format(fvp, PowerPicture)));
    else
        lblFVP->setText(QStringLiteral("Error"));
    // Focus returns to the back vertex power box for the next entry.
    spxBVP->setFocus();
}

void frmCalculators::cmdCalcBVP_Click()
{
    float bvp = 0;
    if (CalcBVP(static_cast<float>(spxBVP_FVP->Value()), static_cast<float>(spxBVP_BOZR->Value()),
                static_cast<float>(spxBVP_TC->Value()), static_cast<float>(spxBVP_RI->Value()), bvp))
        lblBVP->setText(Q(Format(bvp, PowerPicture)));
    else
        lblBVP->setText(QStringLiteral("Error"));
}

void frmCalculators::optRI_Click(int option)
{
    if (m_loading)
        return;
    // Picking an index resets the tab to 43.00 D and its radius under that index, discarding
    // whatever was typed.
    m_index = RefractiveIndexOf(option);
    double radius = 0;
    DioptresToMM(m_index, 43.0, radius);
    lblDtoMM_RI->setText(Q(Format(m_index, "##0.0000 ")));
    txtDtoMM_D->setText(Q(Format(43.0, "##0.00 ")));
    txtDtoMM_MM->setText(Q(Format(radius, "##0.00 ")));
}

void frmCalculators::SSTab1_Click(int tab)
{
    // Each tab's first entry gets the focus; an index outside 0..4, such as -1 when no tab is
    // current, is ignored.
    QWidget* first[] = {fptSpecSph, txtVD_pwr, txtDtoMM_D, spxBVP, spxBVP_FVP};
    if (tab >= 0 && tab < 5)
        first[tab]->setFocus();
}
