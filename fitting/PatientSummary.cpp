/*
 * Lays out a grid summarising the patient and exam, the spectacle and ocular prescriptions, a
 * disabled reading-add field and the topographer's simulated K rows, then fills it from texts
 * formatted elsewhere. From top to bottom the rows hold name and exam, column heads, spectacle Rx
 * with BVD and add, ocular Rx, topographer style, then the Sim K, eccentricity and p-value rows
 * with flat in columns 1–2 and steep in 3–4, and last the calculated tilt. Show sets every label
 * and the add, then goes through ShowFinalSimKSummary, which adds the tilt to
 * ShowModeSimKSummary's rows. Calling ShowModeSimKSummary alone replaces the K rows and leaves the
 * tilt as it was.
 */
#include "fitting/PatientSummary.h"

#include "fitting/FittingWidgets.h"
#include "spinex1/Spinex1.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// Spinex1 colour of a disabled grey field (0x00BBGGRR).
constexpr quint32 Grey = 0x00C0C0C0u;

} // namespace

PatientSummary::PatientSummary(QWidget* parent) : QWidget(parent)
{
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    // The row counter advances with row++ on the last widget of each line, so a new line must
    // follow that pattern or it lands on the row of the previous one.
    int row = 0;
    lblPxName = MakeLabel(this, QString(), "lblPxName");
    lblPxName->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblExam = MakeLabel(this, QString(), "lblExam");
    // Name spans columns 0–2 and the exam columns 3–5, both on the first row.
    g->addWidget(lblPxName, row, 0, 1, 3);
    g->addWidget(lblExam, row++, 3, 1, 3);

    g->addWidget(MakeLabel(this, QStringLiteral("Sphere")), row, 1);
    g->addWidget(MakeLabel(this, QStringLiteral("Cyl")), row, 2);
    g->addWidget(MakeLabel(this, QStringLiteral("Axis")), row, 3);
    g->addWidget(MakeLabel(this, QStringLiteral("@ BVD")), row, 4);
    g->addWidget(MakeLabel(this, QStringLiteral("Add")), row++, 5);
    lblRxSph = MakeResultLabel(this, "lblRxSph");
    lblRxCyl = MakeResultLabel(this, "lblRxCyl");
    lblRxAxis = MakeResultLabel(this, "lblRxAxis");
    lblBVD = MakeResultLabel(this, "lblBVD");
    // Add field: 0 to 5 in 0.25 steps, 2 decimals, signed, no arrows, starting at 0; it is
    // disabled and greyed, and Show still sets its value.
    spxReadingAdd = MakeSpin(this, "spxReadingAdd", {0, 5, 0.25, 2, true, false, 0});
    spxReadingAdd->SetEnabled(false);
    spxReadingAdd->SetBackColor(Grey);
    g->addWidget(MakeLabel(this, QStringLiteral("Spectacle Rx")), row, 0);
    g->addWidget(lblRxSph, row, 1);
    g->addWidget(lblRxCyl, row, 2);
    g->addWidget(lblRxAxis, row, 3);
    g->addWidget(lblBVD, row, 4);
    g->addWidget(spxReadingAdd, row++, 5);
    lblOcSph = MakeResultLabel(this, "lblOcSph");
    lblOcCyl = MakeResultLabel(this, "lblOcCyl");
    lblOcAxis = MakeResultLabel(this, "lblOcAxis");
    g->addWidget(MakeLabel(this, QStringLiteral("Ocular Rx")), row, 0);
    g->addWidget(lblOcSph, row, 1);
    g->addWidget(lblOcCyl, row, 2);
    g->addWidget(lblOcAxis, row++, 3);

    lblSimKStyle = MakeLabel(this, QString(), "lblSimKStyle");
    g->addWidget(MakeLabel(this, QStringLiteral("Topographer")), row, 0);
    g->addWidget(lblSimKStyle, row++, 1, 1, 2);
    // Each entry pairs a caption with the addresses of the member pointers to fill, so one pass of
    // the loop creates both labels of a row, stores them in the members and places them.
    const struct { const char* caption; QLabel** flat; const char* flatName; QLabel** steep; const char* steepName; } simK[] = {
        {"Sim K", &lblSimKFlat, "lblSimKFlat", &lblSimKSteep, "lblSimKSteep"},
        {"Eccentricity", &lblSimKFlatE, "lblSimKFlatE", &lblSimKSteepE, "lblSimKSteepE"},
        {"p-Values", &lblSimKFlatP, "lblSimKFlatP", &lblSimKSteepP, "lblSimKSteepP"},
    };
    for (const auto& k : simK) {
        *k.flat = MakeLabel(this, QString(), k.flatName);
        *k.steep = MakeLabel(this, QString(), k.steepName);
        g->addWidget(MakeLabel(this, QString::fromLatin1(k.caption)), row, 0);
        g->addWidget(*k.flat, row, 1, 1, 2);
        g->addWidget(*k.steep, row++, 3, 1, 2);
    }
    lblMapTilt = MakeLabel(this, QString(), "lblMapTilt");
    g->addWidget(MakeLabel(this, QStringLiteral("Calculated Tilt")), row, 0);
    g->addWidget(lblMapTilt, row, 1);
}

void PatientSummary::Show(const PrescriptionTexts& t, double readingAdd, const SimKTexts& k)
{
    lblPxName->setText(Q(t.PxName));
    lblExam->setText(Q(t.Exam));
    lblRxSph->setText(Q(t.RxSph));
    lblRxCyl->setText(Q(t.RxCyl));
    lblRxAxis->setText(Q(t.RxAxis));
    lblBVD->setText(Q(t.BVD));
    lblOcSph->setText(Q(t.OcSph));
    lblOcCyl->setText(Q(t.OcCyl));
    lblOcAxis->setText(Q(t.OcAxis));
    spxReadingAdd->SetValue(readingAdd);
    // Going through the final summary refreshes the tilt together with the K rows.
    ShowFinalSimKSummary(k);
}

void PatientSummary::ShowFinalSimKSummary(const SimKTexts& k)
{
    ShowModeSimKSummary(k);
    lblMapTilt->setText(Q(k.Tilt));
}

void PatientSummary::ShowModeSimKSummary(const SimKTexts& k)
{
    lblSimKStyle->setText(Q(k.Style));
    lblSimKFlat->setText(Q(k.Flat));
    lblSimKSteep->setText(Q(k.Steep));
    lblSimKFlatE->setText(Q(k.FlatE));
    lblSimKSteepE->setText(Q(k.SteepE));
    lblSimKFlatP->setText(Q(k.FlatP));
    lblSimKSteepP->setText(Q(k.SteepP));
}
