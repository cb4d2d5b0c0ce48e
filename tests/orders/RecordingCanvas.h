#pragma once

#include "orders/OrderCanvas.h"

#include <QString>

#include <vector>

// A canvas that keeps what was drawn, for checks of texts, lines and bars by position.
class RecordingCanvas final : public OrderCanvas
{
public:
    struct TextItem
    {
        double x, y;
        QString text;
        double size;
        bool bold;
        QColor colour;
        double width;
    };
    struct LineItem
    {
        double x1, y1, x2, y2;
    };
    struct BarItem
    {
        double x1, y1, x2, y2;
        QColor colour;
    };

    void Text(double x, double y, const QString& text) override
    {
        texts.push_back({x, y, text, Font().pointSizeF(), Font().bold(), Colour(), TextWidth(text)});
    }
    void FilledBar(double x1, double y1, double x2, double y2, const QColor& colour) override
    {
        bars.push_back({x1, y1, x2, y2, colour});
    }
    void Line(double x1, double y1, double x2, double y2) override { lines.push_back({x1, y1, x2, y2}); }
    void Picture(double, double, const QImage&) override { ++pictures; }

    // The first text item equal to `text`, or nullptr.
    const TextItem* Find(const QString& text) const
    {
        for (const TextItem& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    // Number of boxes whose top-left corner is (x, top) and whose width is w: one per
    // top edge drawn left to right there.
    int BoxesAt(double x, double top, double w) const
    {
        int n = 0;
        for (const LineItem& l : lines)
            if (Near(l.x1, x) && Near(l.y1, top) && Near(l.x2, x + w) && Near(l.y2, top))
                ++n;
        return n;
    }
    static bool Near(double a, double b) { return a - b < 1e-9 && b - a < 1e-9; }

    std::vector<TextItem> texts;
    std::vector<LineItem> lines;
    std::vector<BarItem> bars;
    int pictures = 0;
};
