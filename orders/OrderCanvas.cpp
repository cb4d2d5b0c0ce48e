/*
 * Implements the order page's canvas. OrderCanvas keeps the font and colour and measures text on a
 * fixed 1200 dpi image. PainterCanvas draws texts, bars, lines and pictures on a QPainter, scaling
 * millimetres by the device's dots per millimetre.
 */
#include "orders/OrderCanvas.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Widths are measured on one fine reference device, so every canvas (paper, PDF, a
// test's recording) places right-aligned texts at the same place.
constexpr double MeasureDotsPerInch = 1200.0;

const QImage& MeasureDevice()
{
    static const QImage image = [] {
        QImage im(1, 1, QImage::Format_RGB32);
        // 1200 dots per inch is about 47244 dots per metre.
        im.setDotsPerMeterX(qRound(MeasureDotsPerInch / 0.0254));
        im.setDotsPerMeterY(qRound(MeasureDotsPerInch / 0.0254));
        return im;
    }();
    return image;
}

} // namespace

OrderCanvas::OrderCanvas()
{
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPointSizeF(10);
    // Without hinting, the measured width scales with point size instead of snapping to device
    // pixels.
    m_font.setHintingPreference(QFont::PreferNoHinting);
}

void OrderCanvas::SetFontSize(double points)
{
    m_font.setPointSizeF(points);
}

void OrderCanvas::SetBold(bool bold)
{
    m_font.setBold(bold);
}

double OrderCanvas::TextWidth(const QString& text) const
{
    QFontMetricsF fm(m_font, &MeasureDevice());
    // Dots on the reference image become mm: an advance of 600 dots is 12.7 mm.
    return fm.horizontalAdvance(text) * 25.4 / MeasureDotsPerInch;
}

PainterCanvas::PainterCanvas(QPainter& painter, double dotsPerMm) : m_painter(painter), m_k(dotsPerMm)
{
}

void PainterCanvas::Text(double x, double y, const QString& text)
{
    if (text.isEmpty())
        return;
    // Font and pen are set on every call because the canvas, not the painter, holds them.
    m_painter.setFont(m_font);
    m_painter.setPen(m_colour);
    const QFontMetricsF fm(m_font, m_painter.device());
    // drawText takes the baseline, so adding the ascent lowers the point from the requested top
    // edge.
    m_painter.drawText(QPointF(x * m_k, y * m_k + fm.ascent()), text);
}

void PainterCanvas::FilledBar(double x1, double y1, double x2, double y2, const QColor& colour)
{
    const QRectF r(QPointF(x1 * m_k, y1 * m_k), QPointF(x2 * m_k, y2 * m_k));
    m_painter.fillRect(r, colour);
    // The outline keeps a bar thinner than a device dot visible.
    QPen pen(colour);
    // A cosmetic pen of width 0 draws one device pixel wide at any scale.
    pen.setCosmetic(true);
    pen.setWidthF(0);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(r);
}

void PainterCanvas::Line(double x1, double y1, double x2, double y2)
{
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    pen.setWidthF(0);
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(x1 * m_k, y1 * m_k), QPointF(x2 * m_k, y2 * m_k));
}

void PainterCanvas::Picture(double x, double y, const QImage& image)
{
    if (image.isNull())
        return;
    // At 96 pixels per inch, a 96-pixel wide image is 25.4 mm wide.
    const double w = image.width() * 25.4 / 96.0;
    const double h = image.height() * 25.4 / 96.0;
    m_painter.drawImage(QRectF(x * m_k, y * m_k, w * m_k, h * m_k), image);
}
