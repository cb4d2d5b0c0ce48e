/*
 * Builds and runs the axial edge lift dialog. The left half solves for the radii that give wanted
 * lifts through SolveTargetLiftRadii, either standard (outer diameter and lift entered,
 * StandardZones fills the rest) or custom (every diameter and lift entered); the right half checks
 * given radii and diameters with CheckSagRows and tabulates sag and lift with SagTable. Each count
 * box lays its half out again through LayoutTargetRows or LayoutSagRows, which raise m_layingOut
 * so their own writes to the boxes do not re-enter the count handlers. The chart below shows the
 * last result and is blanked on every relayout.
 */
#include "fitting/frmAEL1.h"

#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "fitting/FittingWidgets.h"
#include "fitting/LiftChart.h"
#include "spinex1/Spinex1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Back colours for SetBackColor in 0x00BBGGRR form: light green marks a box the user fills, light
// grey the first lift, white everything else.
constexpr quint32 White = 0x00FFFFFFu;
constexpr quint32 LightGreen = 0x00C0FFC0u; // RGB(192, 255, 192) as 0x00BBGGRR
constexpr quint32 LightGrey = 0x00E0E0E0u;

SpinSetup RowSpin()
{
    return {-99999999, 99999999, 0.01, 2, false, false, 0};
}

QLabel* Caption(QWidget* parent, const QString& text)
{
    QLabel* l = MakeLabel(parent, text);
    // Grey captions, readable on the dialog's black background.
    l->setStyleSheet(QStringLiteral("color: rgb(192, 192, 192);"));
    return l;
}

void SetShown(Spinex1* box, const std::string& text, double value)
{
    // Value first, then text, so the box shows the number in the caller's picture.
    box->SetValue(value);
    box->SetText(Q(text));
}

} // namespace

frmAEL1::frmAEL1(QWidget* parent) : QDialog(parent), m_chart(760, 230, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("frmAEL1"));
    setWindowTitle(QStringLiteral("Axial Edge Lift Calculator "));
    setStyleSheet(QStringLiteral("QDialog { background: black; } QRadioButton { color: rgb(192, 192, 192); }"));
    auto* outer = new QVBoxLayout(this);
    auto* halves = new QHBoxLayout;
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    BuildTargetHalf(left);
    BuildSagHalf(right);
    halves->addLayout(left);
    halves->addSpacing(30);
    halves->addLayout(right);
    outer->addLayout(halves);
    picAEL = MakeLabel(this, QString(), "picAEL");
    // The label takes the exact size of the 760 x 230 chart image it displays.
    picAEL->setFixedSize(m_chart.size());
    outer->addWidget(picAEL, 0, Qt::AlignHCenter);
    auto* cmdCloseAEL = new QPushButton(QStringLiteral("&Close"), this);
    cmdCloseAEL->setObjectName(QStringLiteral("cmdCloseAEL"));
    connect(cmdCloseAEL, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(cmdCloseAEL, 0, Qt::AlignRight);
    CentreInTwips(this, 12120, 9420);

    // Starting state: three sag rows laid out through the arrow path, which lays out whatever the
    // current count, then standard style with three target rows. setChecked emits no clicked
    // signal, so optStyle_Click does not run and the target layout is called directly.
    spxNumRadCalc->SetValue(3);
    SagCountChanged(true);
    optStyle[0]->setChecked(true);
    m_standard = true;
    LayoutTargetRows(3);
}

void frmAEL1::BuildTargetHalf(QGridLayout* g)
{
    spxNumRadii = MakeSpin(this, "spxNumRadii", {2, 6, 1, 0, false, true, 3});
    g->addWidget(Caption(this, QStringLiteral("&Number of radii:")), 0, 0);
    g->addWidget(spxNumRadii, 0, 1);
    optStyle[0] = new QRadioButton(QStringLiteral("&Standard"), this);
    optStyle[1] = new QRadioButton(QStringLiteral("C&ustom"), this);
    optStyle[0]->setObjectName(QStringLiteral("optStyle_0"));
    optStyle[1]->setObjectName(QStringLiteral("optStyle_1"));
    g->addWidget(optStyle[0], 0, 2);
    g->addWidget(optStyle[1], 0, 3);
    g->addWidget(Caption(this, QStringLiteral("&radius")), 1, 1);
    g->addWidget(Caption(this, QStringLiteral("&diameter")), 1, 2);
    g->addWidget(Caption(this, QStringLiteral("axial &lift")), 1, 3);
    // Zone i sits on grid row i + 2, below the count row and the caption row; all MaxLiftZones
    // rows are built once and later only shown or hidden.
    for (int i = 0; i < MaxLiftZones; ++i) {
        spxRC[i] = MakeSpin(this, QStringLiteral("spxRC_%1").arg(i).toLatin1().constData(), RowSpin());
        spxDC[i] = MakeSpin(this, QStringLiteral("spxDC_%1").arg(i).toLatin1().constData(), RowSpin());
        spxZC[i] = MakeSpin(this, QStringLiteral("spxZC_%1").arg(i).toLatin1().constData(), RowSpin());
        g->addWidget(spxRC[i], i + 2, 1);
        g->addWidget(spxDC[i], i + 2, 2);
        g->addWidget(spxZC[i], i + 2, 3);
    }
    auto* cmdCalc = new QPushButton(QStringLiteral("C&alculate"), this);
    cmdCalc->setObjectName(QStringLiteral("cmdCalc"));
    g->addWidget(cmdCalc, MaxLiftZones + 2, 3);
    connect(cmdCalc, &QPushButton::clicked, this, &frmAEL1::cmdCalc_Click);
    // Spin comes from the arrows and Change from typing; the flag tells the handler which, since
    // only a typed count equal to the rows shown is ignored.
    connect(optStyle[0], &QRadioButton::clicked, this, [this] { optStyle_Click(true); });
    connect(optStyle[1], &QRadioButton::clicked, this, [this] { optStyle_Click(false); });
    connect(spxNumRadii, &Spinex1::Spin, this, [this] { TargetCountChanged(true); });
    connect(spxNumRadii, &Spinex1::Change, this, [this] { TargetCountChanged(false); });
}

void frmAEL1::BuildSagHalf(QGridLayout* g)
{
    spxNumRadCalc = MakeSpin(this, "spxNumRadCalc", {1, 6, 1, 0, false, true, 3});
    g->addWidget(Caption(this, QStringLiteral("Number of radii:")), 0, 0);
    g->addWidget(spxNumRadCalc, 0, 1);
    g->addWidget(Caption(this, QStringLiteral("radius")), 1, 0);
    g->addWidget(Caption(this, QStringLiteral("diameter")), 1, 1);
    g->addWidget(Caption(this, QStringLiteral("Surface Sag")), 1, 2);
    g->addWidget(Caption(this, QStringLiteral("axial lift")), 1, 3);
    for (int i = 0; i < MaxLiftZones; ++i) {
        spxR[i] = MakeSpin(this, QStringLiteral("spxR_%1").arg(i).toLatin1().constData(), RowSpin());
        spxD[i] = MakeSpin(this, QStringLiteral("spxD_%1").arg(i).toLatin1().constData(), RowSpin());
        lblSurfaceSag[i] = MakeResultLabel(this, QStringLiteral("lblSurfaceSag_%1").arg(i).toLatin1().constData());
        lblCalcAEL[i] = MakeResultLabel(this, QStringLiteral("lblCalcAEL_%1").arg(i).toLatin1().constData());
        g->addWidget(spxR[i], i + 2, 0);
        g->addWidget(spxD[i], i + 2, 1);
        g->addWidget(lblSurfaceSag[i], i + 2, 2);
        g->addWidget(lblCalcAEL[i], i + 2, 3);
    }
    auto* cmdCalcAEL = new QPushButton(QStringLiteral("C&alculate"), this);
    cmdCalcAEL->setObjectName(QStringLiteral("cmdCalcAEL"));
    g->addWidget(cmdCalcAEL, MaxLiftZones + 2, 3);
    connect(cmdCalcAEL, &QPushButton::clicked, this, &frmAEL1::cmdCalcAEL_Click);
    connect(spxNumRadCalc, &Spinex1::Spin, this, [this] { SagCountChanged(true); });
    connect(spxNumRadCalc, &Spinex1::Change, this, [this] { SagCountChanged(false); });
}

// A count changed by the arrows always lays the rows out again; a typed one does so when it
// differs from the rows shown, so Calculate never reads hidden rows.
void frmAEL1::TargetCountChanged(bool fromArrows)
{
    // LayoutTargetRows writes spxNumRadii itself; any Spin or Change raised while m_layingOut is
    // set is dropped here, so the layout is not re-entered.
    if (m_layingOut)
        return;
    // Rounded to nearest here, while the sag count is truncated: a value of 2.6 means three target
    // rows but only two sag rows.
    const int k = static_cast<int>(std::lround(spxNumRadii->Value()));
    if (fromArrows || k != m_targetRows) {
        LayoutTargetRows(k);
        ShowChart(nullptr);
    }
}

void frmAEL1::SagCountChanged(bool fromArrows)
{
    if (m_layingOut)
        return;
    const int k = static_cast<int>(std::floor(spxNumRadCalc->Value() + 0.001));
    if (fromArrows || k != m_sagRows) {
        LayoutSagRows(k);
        ShowChart(nullptr);
    }
}

void frmAEL1::LayoutTargetRows(int k)
{
    // A count below 2 becomes 2, and the count box is set to the clamped value further down.
    k = std::clamp(k, 2, MaxLiftZones);
    m_layingOut = true;
    // Every row is emptied, whitened and locked first; rows at or beyond k are also hidden.
    for (int i = 0; i < MaxLiftZones; ++i) {
        for (Spinex1* box : {spxRC[i], spxDC[i], spxZC[i]}) {
            box->SetText(QString());
            box->SetBackColor(White);
            box->setVisible(i < k);
            box->SetEnabled(false);
        }
    }
    spxNumRadii->SetValue(k);
    m_targetRows = k;
    auto enable = [](Spinex1* box) {
        box->SetEnabled(true);
        box->SetBackColor(LightGreen);
    };
    enable(spxRC[0]);
    // Standard style asks only for the outer zone's diameter and lift, which cmdCalc_Click passes
    // to StandardZones to fill the inner zones; custom style asks for every diameter and every
    // lift but the first.
    if (m_standard) {
        enable(spxDC[k - 1]);
        enable(spxZC[k - 1]);
    } else {
        for (int i = 0; i < k; ++i) {
            enable(spxDC[i]);
            if (i > 0)
                enable(spxZC[i]);
        }
    }
    // The first lift is the fixed zero reference, greyed and locked in both styles.
    spxZC[0]->SetBackColor(LightGrey);
    spxZC[0]->SetEnabled(false);
    m_layingOut = false;
}

void frmAEL1::LayoutSagRows(int k)
{
    k = std::clamp(k, 1, MaxLiftZones);
    m_layingOut = true;
    for (int i = 0; i < MaxLiftZones; ++i) {
        for (Spinex1* box : {spxR[i], spxD[i]}) {
            // Values are zeroed as well as texts, so a row shown again later reads 0 rather than
            // an old radius or diameter.
            box->SetValue(0);
            box->SetText(QString());
            box->setVisible(i < k);
        }
        lblSurfaceSag[i]->clear();
        lblCalcAEL[i]->clear();
        lblSurfaceSag[i]->setVisible(i < k);
        lblCalcAEL[i]->setVisible(i < k);
    }
    m_sagRows = k;
    m_layingOut = false;
}

// Callers pass null after every relayout and a surface after a successful calculation; the redrawn
// image replaces the label's pixmap.
void frmAEL1::ShowChart(const LiftSurface* surface)
{
    DrawLiftChart(m_chart, surface);
    picAEL->setPixmap(QPixmap::fromImage(m_chart));
}

void frmAEL1::optStyle_Click(bool standard)
{
    m_standard = standard;
    // Switching style discards the entries: the target half goes back to three empty rows.
    LayoutTargetRows(3);
    ShowChart(nullptr);
}

bool frmAEL1::ReadSagRows(LiftSurface& s)
{
    // Read from the count box rather than m_sagRows and clamped to 1..MaxLiftZones; LiftSurface
    // rows are 1-based, so box i - 1 fills row i.
    s.n = std::clamp(static_cast<int>(std::floor(spxNumRadCalc->Value() + 0.01)), 1, MaxLiftZones);
    for (int i = 1; i <= s.n; ++i) {
        s.r(i) = spxR[i - 1]->Value();
        s.d(i) = spxD[i - 1]->Value();
    }
    // On failure the message comes from CheckSagRows and focus moves to the offending radius or
    // diameter box; check.Row indexes the 0-based box arrays.
    const SagRowCheck check = CheckSagRows(s);
    m_sagError = !check.Ok;
    if (check.Ok)
        return true;
    Ui().Beep();
    Ui().MsgBox(check.Message, "Range Check", MsgButtons::OK, MsgIcon::Exclamation);
    (check.IsRadius ? spxR : spxD)[check.Row]->setFocus();
    return false;
}

void frmAEL1::cmdCalcAEL_Click()
{
    LiftSurface s;
    List10 sag, lift;
    // A failed range check has already shown its own message; this general message follows it, and
    // also covers a failure inside SagTable.
    if (!ReadSagRows(s) || !SagTable(s, sag, lift)) {
        Ui().MsgBox("Unable to calculate surface sag / Axial Lift values: Check radii and diameters", ProgramTitle,
                    MsgButtons::OK, MsgIcon::None);
        return;
    }
    for (int i = 1; i <= s.n; ++i) {
        lblCalcAEL[i - 1]->setText(Q(Format(lift(i), "#0.000 ")));
        lblSurfaceSag[i - 1]->setText(Q(Format(sag(i), "#0.00000 ")));
    }
    ShowChart(&s);
}

void frmAEL1::cmdCalc_Click()
{
    const int n = std::clamp(static_cast<int>(std::lround(spxNumRadii->Value())), 2, MaxLiftZones);
    const double r1 = spxRC[0]->Value();
    List10 d, z, r;
    if (m_standard) {
        // Standard: the outer lift is shown back with three decimals, then StandardZones works out
        // every diameter and lift from the outer pair and they are written into the boxes.
        const double zn = spxZC[n - 1]->Value();
        spxZC[n - 1]->SetText(Q(Format(zn, "#0.000")));
        StandardZones(n, spxDC[n - 1]->Value(), zn, d, z);
        for (int i = 1; i <= n; ++i) {
            SetShown(spxDC[i - 1], Format(d(i), "##0.00"), d(i));
            SetShown(spxZC[i - 1], Format(z(i), "#0.000"), z(i));
        }
    } else {
        // Custom: the first lift is always 0; values come from the typed text rather than Value,
        // and each lift is shown back with three decimals.
        z(1) = 0;
        for (int i = 1; i <= n; ++i)
            d(i) = TypedVal(spxDC[i - 1]->Text());
        for (int i = 2; i <= n; ++i) {
            z(i) = TypedVal(spxZC[i - 1]->Text());
            spxZC[i - 1]->SetText(Q(Format(z(i), "#0.000")));
        }
    }
    if (!SolveTargetLiftRadii(n, r1, d, z, r)) {
        // the entries stay so the user can mend the one that is wrong
        Ui().Beep();
        Ui().MsgBox("ERROR: Please check the values and try again", "Error in AEL calculator", MsgButtons::OK,
                    MsgIcon::Exclamation);
        spxRC[0]->setFocus();
        return;
    }
    for (int i = 1; i <= n; ++i)
        SetShown(spxRC[i - 1], Format(r(i), "##0.00"), r(i));
    // The result is kept in m_target, so the chart draws from a surface that outlives this call.
    m_target.n = n;
    m_target.r = r;
    m_target.d = d;
    ShowChart(&m_target);
}
