/*
 * Builds a grid of numeric fields, five per zone row (four radii and a diameter) with a ":" label
 * before the diameter and an "=" button per row. An m_filling flag keeps fills made by code from
 * raising Edited. The colon takes grid column 4, so the diameter sits in column 5 and the button
 * in column 6. ShowRows resets and hides rows, FillFrom loads a back surface, Zone reads one row
 * back and Field hands out a single field.
 */
#include "fitting/QuadrantRows.h"

#include "fitting/FittingWidgets.h"
#include "spinex1/Spinex1.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const char* const Names[5] = {"spxR0", "spxR90", "spxR180", "spxR270", "spxQD"};
const char* const EqualsNames[MaxQuadrantZones] = {"cmdEqR0", "cmdEqR1", "cmdEqR2", "cmdEqR3", "cmdEqR4"};
const char* const Heads[5] = {"0\u00B0", "90\u00B0", "180\u00B0", "270\u00B0", "Diameter"};

} // namespace

QuadrantRows::QuadrantRows(QWidget* parent) : QWidget(parent)
{
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    for (int c = 0; c < 5; ++c)
        g->addWidget(MakeLabel(this, QString::fromUtf8(Heads[c])), 0, c < 4 ? c : 5);
    for (int row = 0; row < MaxQuadrantZones; ++row) {
        for (int c = 0; c < 5; ++c) {
            // Radii start at 7.8 in 0.05 steps and diameters at 8.0 in 0.1 steps, both bounded
            // 0..50 with 2 decimals.
            const SpinSetup setup = c < 4 ? SpinSetup{0, 50, 0.05, 2, false, true, 7.8} : SpinSetup{0, 50, 0.1, 2, false, true, 8.0};
            m_fields[c][row] = MakeSpin(this, QStringLiteral("%1_%2").arg(QString::fromLatin1(Names[c])).arg(row).toLatin1().constData(), setup);
            g->addWidget(m_fields[c][row], row + 1, c < 4 ? c : 5);
            // Typed or stepped edits and "=" copies emit Edited; changes made while ShowRows or
            // FillFrom hold m_filling do not.
            connect(m_fields[c][row], &Spinex1::Change, this, [this] {
                if (!m_filling)
                    emit Edited();
            });
        }
        m_colons[row] = MakeLabel(this, QStringLiteral(":"), QStringLiteral("lblBSColon_%1").arg(row).toLatin1().constData());
        g->addWidget(m_colons[row], row + 1, 4);
        cmdEqR[row] = new QPushButton(QStringLiteral("="), this);
        cmdEqR[row]->setObjectName(QString::fromLatin1(EqualsNames[row]));
        cmdEqR[row]->setFixedWidth(28);
        g->addWidget(cmdEqR[row], row + 1, 6);
        // row is captured by value, so each button copies within its own row only.
        connect(cmdEqR[row], &QPushButton::clicked, this, [this, row] {
            const double r = m_fields[0][row]->Value();
            for (int c = 1; c < 4; ++c)
                m_fields[c][row]->SetValue(r);
        });
    }
}

void QuadrantRows::ShowRows(int count, int equalsButtons)
{
    m_filling = true;
    for (int row = 0; row < MaxQuadrantZones; ++row) {
        const bool shown = row < count;
        for (int c = 0; c < 5; ++c) {
            // The value is set to 0 and the text cleared, so a shown field appears blank rather
            // than showing 0.
            m_fields[c][row]->SetValue(0);
            m_fields[c][row]->SetText(QString());
            m_fields[c][row]->setVisible(shown);
        }
        m_colons[row]->setVisible(shown);
        cmdEqR[row]->setVisible(shown && row < equalsButtons);
    }
    m_filling = false;
}

void QuadrantRows::FillFrom(const BackSurface& bs)
{
    m_filling = true;
    // A surface with more zones than there are rows fills only the rows there are, and rows beyond
    // bs.n keep their previous values.
    for (int row = 0; row < bs.n && row < MaxQuadrantZones; ++row) {
        const QuadrantZone z = QuadrantZoneOf(bs, row + 1);
        const double values[5] = {z.R0, z.R90, z.R180, z.R270, z.D};
        for (int c = 0; c < 5; ++c)
            m_fields[c][row]->SetValue(values[c]);
    }
    m_filling = false;
}

QuadrantZone QuadrantRows::Zone(int i) const
{
    // i must lie within 0..MaxQuadrantZones - 1; the index is used without a bounds check.
    return {m_fields[0][i]->Value(), m_fields[1][i]->Value(), m_fields[2][i]->Value(), m_fields[3][i]->Value(),
            m_fields[4][i]->Value()};
}
