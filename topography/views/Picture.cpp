/*
 * Keeps a QImage as the backing store of a picture, along with the settings the drawing code
 * shares. Resize makes a fresh RGB32 image and clears it to Background, which also resets
 * CurrentPos. CopyFrom overwrites the pixels with another picture's. Print draws text with its top
 * at CurrentPos and moves CurrentPos right by the text's width, so successive Print calls run on
 * along one line.
 */
#include "topography/views/Picture.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {
// 3780 dots per metre is about 96 dots per inch, so font point sizes turn into pixels as on a 96
// dpi screen.
constexpr int DotsPerMetre96Dpi = 3780;
}

Picture::Picture(int width, int height, QColor background) : Background(background)
{
    Resize(width, height);
}

void Picture::Resize(int width, int height)
{
    m_image = QImage(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    m_image.setDotsPerMeterX(DotsPerMetre96Dpi);
    m_image.setDotsPerMeterY(DotsPerMetre96Dpi);
    Clear();
}

void Picture::Clear()
{
    if (!m_image.isNull())
        m_image.fill(Background);
    CurrentPos = QPointF();
}

void Picture::CopyFrom(const Picture& source)
{
    if (m_image.isNull() || source.m_image.isNull())
        return;
    QPainter p(&m_image);
    // Source mode replaces the destination pixels instead of blending, so the copy matches the
    // source exactly.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, source.m_image);
}

void Picture::SetUp(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(Font());
}

QFont Picture::Font() const
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(std::max(1.0, FontSize));
    f.setBold(Bold);
    return f;
}

void Picture::Print(QPainter& painter, const QString& text, QColor colour)
{
    const QFont f = Font();
    painter.setFont(f);
    painter.setPen(colour);
    const QFontMetricsF metrics(f, &m_image);
    painter.drawText(QPointF(CurrentPos.x(), CurrentPos.y() + metrics.ascent()), text);
    CurrentPos.setX(CurrentPos.x() + metrics.horizontalAdvance(text));
}

void Picture::Print(QPainter& painter, const std::string& text, QColor colour)
{
    Print(painter, QString::fromStdString(text), colour);
}
