#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <string>

// A picture of the cornea views: a QImage backing store in pixels (origin top left, y
// downwards) with the settings the drawing procedures share: background colour, font
// size in points (Liberation Sans, 96 dots per inch), bold, the current text position
// and a tag text. A window shows the image; nothing here knows of widgets.
class Picture
{
public:
    Picture() = default;
    Picture(int width, int height, QColor background = Qt::black);

    // A new blank image of the size (0 x 0 allowed: a picture not prepared yet).
    void Resize(int width, int height);
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool IsNull() const { return m_image.isNull(); }

    // Fills the whole image with the background colour.
    void Clear();
    // Copies another picture's image onto this one at (0, 0).
    void CopyFrom(const Picture& source);

    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

    // Readies a painter begun on Image(): antialiasing off (band colours stay exact) and
    // the picture's font.
    void SetUp(QPainter& painter) const;
    QFont Font() const;
    // Prints text at the current position (its top left) in the colour and moves the
    // current position to the end of the text.
    void Print(QPainter& painter, const QString& text, QColor colour);
    void Print(QPainter& painter, const std::string& text, QColor colour);

    QColor Background = Qt::black;
    double FontSize = 8;  // points
    bool Bold = false;
    QPointF CurrentPos;
    std::string Tag;

private:
    QImage m_image;
};
