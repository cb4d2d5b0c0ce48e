/*
 * Turns a grid of surface points into a filled colour contour map and draws a matching 16-band
 * legend. DrawColourMap sets the shared PictureScale for the picture and splits each grid cell
 * into two triangles for FillTriangleBands. That function sorts the corners by z and cuts the
 * triangle at each contour level into polygons. FillPolygon maps their corners to pixels through
 * PixelOf and colours them with SetBandColour. PictureScale is global, so SetPictureScale must run
 * for a picture before its pixels are computed. The four Draw...MapAndScale functions only choose
 * the grid, range, missing value and palette.
 */
#include "topography/views/ColourMaps.h"

#include "common/NumberFormat.h"

#include <QPoint>
#include <QPolygon>

#include <utility>

namespace {

QPoint PixelOf(const SurfacePoint& p)
{
    // Millimetres to pixels, with y negated because pixel rows grow downwards; e.g. centre (200,
    // 150), 20 px/mm and point (1, 1) give pixel (220, 130).
    const PictureScaleRecord& s = PictureScale;
    return QPoint(static_cast<int>(RoundHalfEven(s.CentreX + p.x * s.PixelsPerMm)),
                  static_cast<int>(RoundHalfEven(s.CentreY - p.y * s.PixelsPerMm)));
}

// The point of the edge from `low` to `high` (high.z > low.z) where z reaches `level`.
SurfacePoint Crossing(const SurfacePoint& low, const SurfacePoint& high, double level)
{
    // Linear interpolation along the edge. FillTriangleBands passes only levels above low.z and at
    // most high.z, so the divisor is never zero and f lies in (0, 1].
    const double f = (level - low.z) / (high.z - low.z);
    return SurfacePoint{low.x + (high.x - low.x) * f, low.y + (high.y - low.y) * f, level};
}

void FillPolygon(QPainter& painter, std::initializer_list<SurfacePoint> corners, int band,
                 const MapPaletteType& palette)
{
    QPolygon polygon;
    for (const SurfacePoint& c : corners)
        polygon << PixelOf(c);
    SetBandColour(painter, band, palette);
    painter.drawPolygon(polygon);
}

} // namespace

QColor ColourOf(const RgbColour& c)
{
    return QColor(c.r, c.g, c.b);
}

void SetPictureScale(Picture& picture)
{
    picture.FontSize = SetPictureScaleFor(picture.Width(), picture.Height());
}

void SetBandColour(QPainter& painter, int band, const MapPaletteType& palette)
{
    const QColor colour = ColourOf(palette[static_cast<std::size_t>(band)]);
    painter.setBrush(colour);
    // Only a drawing pen is recoloured; DrawColourMap fills with NoPen, and this leaves that pen
    // as it is.
    if (painter.pen().style() != Qt::NoPen)
        painter.setPen(colour);
}

void SwapPoints(SurfacePoint& a, SurfacePoint& b)
{
    std::swap(a, b);
}

void FillTriangleBands(QPainter& painter, SurfacePoint a, SurfacePoint b, SurfacePoint c,
                       const ContourLevels& levels, const MapPaletteType& palette)
{
    // Three compare-and-swaps sort the corners so that a.z <= b.z <= c.z, which every later step
    // relies on.
    if (a.z > b.z)
        SwapPoints(a, b);
    if (b.z > c.z)
        SwapPoints(b, c);
    if (a.z > b.z)
        SwapPoints(a, b);
    auto level = [&levels](int i) { return levels[static_cast<std::size_t>(i)]; };

    // p1 and p2 hold the latest cuts on a-b and a-c. Starting both at a makes the first polygon a
    // triangle with a repeated corner.
    SurfacePoint p0, p1 = a, p2 = a, p3;
    int i = 1;
    // Skips levels at or below the lowest corner, so the triangle starts in band i - 1. Values
    // under level 1 fall in band 0, and values from level 15 up fall in band 15 (i reaches 16).
    while (i < 16 && level(i) <= a.z)
        ++i;
    // Bands crossing the lower part, between the edges a-b and a-c.
    while (i < 16 && level(i) <= b.z) {
        p0 = p1;
        p3 = p2;
        p1 = Crossing(a, b, level(i));
        p2 = Crossing(a, c, level(i));
        FillPolygon(painter, {p0, p1, p2, p3}, i - 1, palette);
        ++i;
    }
    p0 = p1;
    p1 = b;
    // No level lies between b and c, so the rest of this band is the quadrilateral from the last
    // cuts through b to c.
    if (i == 16 || level(i) > c.z) {
        p3 = p2;
        p2 = c;
        FillPolygon(painter, {p0, p1, p2, p3}, i - 1, palette);
        return;
    }
    // Otherwise the band holding b is filled in two pieces: this triangle up to b, then the first
    // quadrilateral of the loop below, in the same band.
    FillPolygon(painter, {p0, p1, p2}, i - 1, palette);
    int band = i - 1;
    // Bands crossing the upper part, between the edges b-c and a-c.
    for (;;) {
        // Example with levels 0, 1, 2, 3 and z of 0.5, 1.5, 2.5: band 0 gets the triangle below
        // level 1. Band 1 gets a triangle and a quadrilateral between levels 1 and 2. Band 2 gets
        // the tip triangle at c.
        band = i - 1;
        if (i == 16 || level(i) > c.z)
            break;
        p0 = p1;
        p3 = p2;
        p1 = Crossing(b, c, level(i));
        p2 = Crossing(a, c, level(i));
        ++i;
        FillPolygon(painter, {p0, p1, p2, p3}, band, palette);
    }
    p0 = p1;
    p1 = c;
    // The tip above the last cut, in the band set before the loop broke.
    FillPolygon(painter, {p0, p1, p2}, band, palette);
}

void DrawColourMap(Picture& picture, const Grid<SurfacePoint>& grid, double min, double max, double missing,
                   const MapPaletteType& palette)
{
    if (grid.Empty())
        return;
    // Scale first: the usability check reads the PictureScale just set for this picture.
    SetPictureScale(picture);
    if (!PictureScaleUsable())
        return;
    picture.Clear();
    const ContourLevels levels = MapContourLevels(min, max);
    QPainter painter(&picture.Image());
    picture.SetUp(painter);
    painter.setPen(Qt::NoPen);
    // Each cell reads corners at i + 1 and j + 1, so these loops stop one below Upper1 and Upper2.
    for (int i = 0; i < grid.Upper1(); ++i) {
        for (int j = 0; j < grid.Upper2(); ++j) {
            const SurfacePoint& c00 = grid(i, j);
            const SurfacePoint& c10 = grid(i + 1, j);
            const SurfacePoint& c01 = grid(i, j + 1);
            const SurfacePoint& c11 = grid(i + 1, j + 1);
            if (c00.z == missing || c10.z == missing || c01.z == missing || c11.z == missing)
                continue;
            // The cell is split along its c10-c01 diagonal into two triangles.
            FillTriangleBands(painter, c00, c01, c10, levels, palette);
            FillTriangleBands(painter, c11, c10, c01, levels, palette);
        }
    }
    QPen dotted(QColor(10, 10, 10));
    dotted.setStyle(Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    const double ppm = PictureScale.PixelsPerMm;
    // k = 0, 2, ..., 12 gives seven lines each way, each 12 mm long, measured from pixel 0 rather
    // than from the picture centre.
    for (int k = 0; k <= 12; k += 2) {
        painter.drawLine(QPointF(k * ppm, 0), QPointF(k * ppm, 12 * ppm));
        painter.drawLine(QPointF(0, k * ppm), QPointF(12 * ppm, k * ppm));
    }
}

void DrawMapLegend(const MapPaletteType& palette, double min, double max, Picture& picture, LegendLabelRule label)
{
    picture.Clear();
    if (picture.IsNull())
        return;
    picture.FontSize = 6;
    QPainter painter(&picture.Image());
    picture.SetUp(painter);
    const double w = picture.Width();
    const double h = picture.Height();
    for (int i = 0; i < 16; ++i) {
        // a runs from 742 for band 0 down to 52 for band 15, on a 745-unit height. E.g. band 0
        // fills rows h x 696/745 to h x 742/745, one tenth of w wide, with its label at a - 30, 16
        // units below the box top.
        const int a = 742 - 46 * i;
        const QPoint top(0, static_cast<int>(RoundHalfEven(h * (a - 46) / 745)));
        const QPoint bottom(static_cast<int>(RoundHalfEven(w / 10)), static_cast<int>(RoundHalfEven(h * a / 745)));
        painter.fillRect(QRect(top, bottom), ColourOf(palette[static_cast<std::size_t>(i)]));
        picture.CurrentPos = QPointF(w / 7, h * (a - 30) / 745);
        picture.Print(painter, label(min, max, i), Qt::white);
    }
}

void DrawTangentialMapAndScale(Picture& map, Picture& legend)
{
    DrawColourMap(map, CorneaModel.TangentialCurvatureGrid, MapScale.MinRadius, MapScale.MaxRadius, 0,
                  CorneaModel.ReversedMapPalette);
    DrawMapLegend(CorneaModel.ReversedMapPalette, MapScale.MinRadius, MapScale.MaxRadius, legend);
}

void DrawAxialMapAndScale(Picture& map, Picture& legend)
{
    DrawColourMap(map, CorneaModel.AxialCurvatureGrid, MapScale.MinRadius, MapScale.MaxRadius, 0,
                  CorneaModel.ReversedMapPalette);
    DrawMapLegend(CorneaModel.ReversedMapPalette, MapScale.MinRadius, MapScale.MaxRadius, legend);
}

void DrawPowerMapAndScale(Picture& map, Picture& legend)
{
    DrawColourMap(map, CorneaModel.AxialPowerGrid, MapScale.MinPower, MapScale.MaxPower, 0, CorneaModel.MapPalette);
    DrawMapLegend(CorneaModel.MapPalette, MapScale.MinPower, MapScale.MaxPower, legend);
}

void DrawHeightMapAndScale(Picture& map, Picture& legend)
{
    // Height is drawn in mm but labelled in micrometres, hence the legend range times 1000 and
    // HeightLegendLabel.
    DrawColourMap(map, CorneaModel.CornealHeightGrid, -3.1, 0.1, MissingHeight, CorneaModel.MapPalette);
    DrawMapLegend(CorneaModel.MapPalette, -3100, 100, legend, HeightLegendLabel);
}
