#include "topography/views/Profile.h"

#include "common/NumberFormat.h"
#include "topography/CorneaModel.h"
#include "topography/MapScale.h"
#include "topography/NumericLibraries.h"
#include "topography/PointQueries.h"

#include <QFontMetricsF>
#include <QLineF>

#include <cmath>
#include <exception>
#include <functional>
#include <string>

namespace {

struct ProfileAxes
{
    double Top, Bottom;
    int Divisions;
    int Margin;  // pixels right of the plot
};

ProfileAxes AxesOf(ProfileMode mode)
{
    switch (mode) {
    case ProfileMode::Axial: return {10, 6, 4, 12};
    case ProfileMode::AxialPower: return {50, 30, 4, 17};
    case ProfileMode::Height: return {0, -3, 3, 17};
    case ProfileMode::Tangential: return {10, 6, 4, 12};
    case ProfileMode::TearLayer: break;
    }
    return {150, 0, 6, 25};
}

double ValueAt(ProfileMode mode, double x, double y)
{
    switch (mode) {
    case ProfileMode::Axial: return AnalysisLib::evalSpline(x, y, SplineSlot::Axial);
    case ProfileMode::AxialPower: {
        const double s = AnalysisLib::evalSpline(x, y, SplineSlot::Axial);
        return s > 0 ? 337.5 / (s + 0.001) : 337.5 / (s - 0.001);
    }
    case ProfileMode::Height: return AnalysisLib::evalSpline(x, y, SplineSlot::Height) - 0.05;
    case ProfileMode::Tangential: return AnalysisLib::evalSpline(x, y, SplineSlot::Tangential);
    case ProfileMode::TearLayer: break;
    }
    return 0;
}

const QColor AxisColour(20, 105, 20);

// The plot both graphs share: a value scale from Top (y 0) to Bottom (y H) over the
// columns 0 to W of a picture.
class ProfilePlotter
{
public:
    ProfilePlotter(Picture& picture, QPainter& painter, double top, double bottom, int w, int h)
        : m_picture(picture), m_painter(painter), m_top(top), m_bottom(bottom), m_w(w), m_h(h)
    {
    }

    // The vertical axis at x = W and the horizontal one under the plot, across the picture.
    void Axes()
    {
        m_painter.setPen(QPen(AxisColour, 1, Qt::SolidLine));
        m_painter.setBrush(AxisColour);
        m_painter.drawLine(QLineF(m_w, 0, m_w, m_h));
        m_painter.drawLine(QLineF(0, m_h, m_picture.Width(), m_h));
    }

    // The curve of value(i) for the columns 0 to W: a value below the scale but within one
    // scale's span of it is drawn at the bottom; a segment is drawn only when both ends lie
    // within a span of the scale. An evaluation failure ends the curve: false.
    bool Curve(const std::function<double(int)>& value)
    {
        const double low = 2 * m_bottom - m_top, high = 2 * m_top - m_bottom;
        m_painter.setPen(QPen(AxisColour, 1, Qt::SolidLine));
        try {
            double previous = 0;
            for (int i = 0; i <= m_w; ++i) {
                double v = value(i);
                if (low < v && v < m_bottom)
                    v = m_bottom;
                if (i > 0 && low < v && v < high && low < previous && previous < high)
                    m_painter.drawLine(QLineF(i - 1, Y(previous), i, Y(v)));
                previous = v;
            }
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    // Dotted division lines with their values (font size 6): each label starts at labelX,
    // or ends at the picture's right edge when labelX is below 0.
    void Scale(int divisions, int labelX)
    {
        m_picture.FontSize = 6;
        const QFontMetricsF metrics(m_picture.Font(), &m_picture.Image());
        for (int k = 1; k < divisions; ++k) {
            const double y = static_cast<double>(m_h) * k / divisions;
            m_painter.setPen(QPen(AxisColour, 1, Qt::DotLine));
            m_painter.drawLine(QLineF(0, y, m_w, y));
            const QString label =
                QString::fromStdString(LeadingCharacters(m_top - k * (m_top - m_bottom) / divisions, 4));
            const double x = labelX >= 0 ? labelX : m_picture.Width() - metrics.horizontalAdvance(label);
            m_picture.CurrentPos = QPointF(x, y - 6);
            m_picture.Print(m_painter, label, AxisColour);
        }
    }

private:
    double Y(double v) const { return m_h * (m_top - v) / (m_top - m_bottom); }

    Picture& m_picture;
    QPainter& m_painter;
    double m_top, m_bottom;
    int m_w, m_h;
};

} // namespace

void DrawProfile(ProfileMode mode, Picture& picture, int32_t angle)
{
    if (mode == ProfileMode::TearLayer)
        return;
    const ProfileAxes ax = AxesOf(mode);
    const double length = 11.5;
    const int width = picture.Width();
    const auto w = static_cast<int>(RoundHalfEven(width - ax.Margin));
    const auto h = static_cast<int>(RoundHalfEven(picture.Height() - 20));
    picture.Clear();
    if (w <= 0 || h <= 0)
        return;
    const double a = angle * 3.1415 / 180;
    const double c = std::cos(a), s = std::sin(a);

    QPainter painter(&picture.Image());
    picture.SetUp(painter);
    ProfilePlotter plot(picture, painter, ax.Top, ax.Bottom, w, h);
    plot.Axes();
    if (!plot.Curve([&](int i) {
            const double t = (static_cast<double>(i) / w - 0.5) * length;
            return ValueAt(mode, t * c, t * s);
        }))
        return;
    plot.Scale(ax.Divisions, width - (mode == ProfileMode::Height ? 12 : ax.Margin));

    auto mark = [&](int x, double mm) {
        painter.setPen(QPen(AxisColour, 1, Qt::SolidLine));
        painter.drawLine(QLineF(x, h + 2, x, h - 2));
        picture.CurrentPos = QPointF(x - 6, h + 4);
        picture.Print(painter, LeadingCharacters(mm, 16), AxisColour);
    };
    for (int n = 0; n <= 3; ++n) {
        const auto right = static_cast<int>(RoundHalfEven((2 * n / length + 0.5) * w));
        if (n > 0 && right <= w)
            mark(right, 2 * n);
        const auto left = static_cast<int>(RoundHalfEven((-2 * n / length + 0.5) * w));
        if (left >= 0)
            mark(left, n == 0 ? 0.0 : -2.0 * n);
    }
}

void DrawSagGraph(double radius, Picture& picture)
{
    const int w = picture.Width();
    const auto h = static_cast<int>(RoundHalfEven(picture.Height() - 20));
    picture.Clear();
    if (w <= 0 || h <= 0)
        return;
    QPainter painter(&picture.Image());
    picture.SetUp(painter);
    ProfilePlotter plot(picture, painter, 0, -5, w, h);
    plot.Axes();
    // Without a usable model the height would read 0 everywhere: axes and scale only.
    if (CorneaModel.AnalysisOK && !plot.Curve([&](int i) {
            const double t = static_cast<double>(i) / w * 2 * 3.14159;
            return CornealHeightAt(radius * std::cos(t), radius * std::sin(t));
        }))
        return;
    plot.Scale(5, -1);
}
