#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

// What the order page draws on, in millimetres from the page's top-left corner, with the
// printer's habits: the font (always Arial), its size and boldness and the text colour
// carry from one step to the next; a text is placed by its top-left corner.
class OrderCanvas
{
public:
    OrderCanvas();
    virtual ~OrderCanvas() = default;

    void SetFontSize(double points);
    void SetBold(bool bold);
    void SetColour(const QColor& colour) { m_colour = colour; }
    const QFont& Font() const { return m_font; }
    const QColor& Colour() const { return m_colour; }

    // Printed width of the text in the current font, in mm.
    double TextWidth(const QString& text) const;

    // The text with its top-left corner at (x, y), in the current font and colour.
    virtual void Text(double x, double y, const QString& text) = 0;
    // A filled rectangle (x1, y1)-(x2, y2) with its outline in the same colour.
    virtual void FilledBar(double x1, double y1, double x2, double y2, const QColor& colour) = 0;
    // A plain black line.
    virtual void Line(double x1, double y1, double x2, double y2) = 0;
    // A picture at its natural size (96 pixels to the inch) with its top-left at (x, y).
    virtual void Picture(double x, double y, const QImage& image) = 0;

protected:
    QFont m_font;
    QColor m_colour = Qt::black;
};

// The canvas on a painter that is active on a page; dotsPerMm is the device's resolution.
class PainterCanvas final : public OrderCanvas
{
public:
    PainterCanvas(QPainter& painter, double dotsPerMm);

    void Text(double x, double y, const QString& text) override;
    void FilledBar(double x1, double y1, double x2, double y2, const QColor& colour) override;
    void Line(double x1, double y1, double x2, double y2) override;
    void Picture(double x, double y, const QImage& image) override;

private:
    QPainter& m_painter;
    double m_k;
};
