/*
 * Renders a lift chart into an image owned by the caller. The surface's total diameter sets the x
 * range, and the scale chosen from its edge lift sets the y top, grid spacing and margin.
 * ChartScaleMap turns mm and micron pairs into pixel points, with y growing upward by measuring
 * down from yTop. A bar is drawn for every 0.01 mm of chord, placed at half the chord, with the
 * floored lift as its height.
 */
#include "fitting/LiftChart.h"

#include "common/NumberFormat.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace {

// The picture's user scale: x semi-chord in mm, y lift in microns (upward).
struct ChartScaleMap
{
    double x0, x1, yTop, yBottom;
    int w, h;
    QPointF At(double x, double y) const
    {
        // Worked: with x0 -0.6, x1 7.0 and w 380, x 0 maps to 0.6 / 7.6 * 380 = 30 px; y equal to
        // yTop maps to 0 and yBottom maps to h.
        return {(x - x0) / (x1 - x0) * w, (yTop - y) / (yTop - yBottom) * h};
    }
};

} // namespace

void DrawLiftChart(QImage& picture, const LiftSurface* s)
{
    picture.fill(Qt::white);
    if (!s || s->n < 1)
        return;
    const double D = s->d(s->n);
    const LiftChartScale scale = ChartScale(EdgeLift(*s));
    // For D of 10.6, floor(5.3) + 1 gives 6, so the grey field reaches one whole mm past the half
    // diameter.
    const double right = std::floor(D / 2) + 1;
    const ChartScaleMap m{-0.6, right + 0.5, double(scale.Top + scale.Margin), double(-scale.Margin), picture.width(),
                          picture.height()};
    QPainter p(&picture);
    p.fillRect(QRectF(m.At(0, scale.Top), m.At(right, 0)).normalized(), QColor(224, 224, 224));
    const QColor navy(0, 0, 128);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    p.setFont(font);
    for (int y = 0; y < scale.Top + 1; y += scale.Grid) {
        p.setPen(QPen(navy, 1));
        p.drawLine(m.At(0, y), m.At(right, y));
        // The label's corner sits Grid - 75 microns above its own line in chart units, so its
        // placement follows the scale's Grid.
        const QPointF corner = m.At(0, y + scale.Grid - 75);
        p.drawText(QRectF(corner, QSizeF(60, 20)), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(Format(y, "##0")));
    }
    p.drawText(QRectF(m.At(-0.5, -5), QSizeF(200, 20)), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Axial lift in microns"));
    p.setPen(QPen(QColor(192, 0, 192), 1));
    // whole steps of 0.01 mm, so the chords do not drift from adding 0.01 repeatedly
    const long last = std::lround(std::floor(D * 100 + 1e-9));
    for (long k = 1; k <= last; ++k) {
        const double c = k / 100.0;
        // ChartLift is scaled by 1000 into the chart's micron units and floored to a whole micron.
        const double h = std::floor(1000 * ChartLift(*s, c));
        p.drawLine(m.At(c / 2, 0), m.At(c / 2, h));
    }
}
