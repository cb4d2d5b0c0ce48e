#pragma once

#include "engine/FreeformLens.h"

#include <QWidget>

class QLabel;
class QPushButton;
class Spinex1;

// The rows of a quadrant back surface: per zone the radii along 0, 90, 180 and 270 degrees,
// ":" and the zone diameter, with "=" buttons that copy the 0-degree radius across.
class QuadrantRows : public QWidget
{
    Q_OBJECT
public:
    explicit QuadrantRows(QWidget* parent = nullptr);

    // Shows rows 1..count (and the "=" buttons of the rows given) with every field 0 and empty.
    void ShowRows(int count, int equalsButtons);
    // Fills rows 1..n from a lens's back surface.
    void FillFrom(const BackSurface& bs);
    // Zone i (0-based) as the fields hold it.
    QuadrantZone Zone(int i) const;
    Spinex1* Field(int column, int row) const { return m_fields[column][row]; }

signals:
    // A radius or diameter changed (typed, stepped or copied).
    void Edited();

private:
    Spinex1* m_fields[5][MaxQuadrantZones] = {}; // columns R0, R90, R180, R270, D
    QLabel* m_colons[MaxQuadrantZones] = {};
    QPushButton* cmdEqR[MaxQuadrantZones] = {};
    bool m_filling = false;
};
