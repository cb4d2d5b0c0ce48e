#include "topography/views/Profile.h"

#include "common/NumberFormat.h"
#include "engine/ReferenceLenses.h"
#include "engine/SagDispatch.h"
#include "engine/SagPrimitives.h"
#include "topography/CorneaModel.h"
#include "topography/MapScale.h"
#include "topography/NumericLibraries.h"
#include "topography/PointQueries.h"
#include "topography/TearLayer.h"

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
    int Inset = 0;  // pixels above the top of the scale
};

ProfileAxes AxesOf(ProfileMode mode)
{
    switch (mode) {
    case ProfileMode::Axial: return {10, 6, 4, 12};
    case ProfileMode::AxialPower: return {50, 30, 4, 17};
    // The apex sits just under the top of the height scale: room above it keeps it whole.
    case ProfileMode::Height: return {0, -3, 3, 17, 8};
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
    return TearLayerAt(x, y) * 1000;
}

const QColor AxisColour(20, 105, 20);

// A plot over the columns 0 to W of a picture: a value v sits at y = I + (H - I) (Top - v) /
// (Top - Bottom), I the inset above the scale. Both the profile and the sag graph are
// drawn with it.
class ProfilePlotter
{
public:
    ProfilePlotter(Picture& picture, QPainter& painter, double top, double bottom, int w, int h, int inset = 0)
        : m_picture(picture), m_painter(painter), m_top(top), m_bottom(bottom), m_w(w), m_h(h), m_inset(inset)
    {
    }

    int W() const { return m_w; }
    int H() const { return m_h; }
    double Y(double v) const { return m_inset + (m_h - m_inset) * (m_top - v) / (m_top - m_bottom); }
    // Within one scale's span beyond either end of the scale.
    bool Inside(double v) const { return 2 * m_bottom - m_top < v && v < 2 * m_top - m_bottom; }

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
        m_painter.setPen(QPen(AxisColour, 1, Qt::SolidLine));
        try {
            double previous = 0;
            for (int i = 0; i <= m_w; ++i) {
                double v = value(i);
                if (2 * m_bottom - m_top < v && v < m_bottom)
                    v = m_bottom;
                if (i > 0 && Inside(v) && Inside(previous))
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
            const double y = m_inset + static_cast<double>(m_h - m_inset) * k / divisions;
            m_painter.setPen(QPen(AxisColour, 1, Qt::DotLine));
            m_painter.drawLine(QLineF(0, y, m_w, y));
            const QString label =
                QString::fromStdString(LeadingCharacters(m_top - k * (m_top - m_bottom) / divisions, 4));
            const double x = labelX >= 0 ? labelX : m_picture.Width() - metrics.horizontalAdvance(label);
            m_picture.CurrentPos = QPointF(x, y - 6);
            m_picture.Print(m_painter, label, AxisColour);
        }
    }

    // A mark across the horizontal axis at column x with its distance in mm under it.
    void Mark(int x, double mm)
    {
        m_painter.setPen(QPen(AxisColour, 1, Qt::SolidLine));
        m_painter.drawLine(QLineF(x, m_h + 2, x, m_h - 2));
        m_picture.CurrentPos = QPointF(x - 6, m_h + 4);
        m_picture.Print(m_painter, LeadingCharacters(mm, 16), AxisColour);
    }

private:
    Picture& m_picture;
    QPainter& m_painter;
    double m_top, m_bottom;
    int m_w, m_h;
    int m_inset;
};

// The section of the profile: column i of 0..W stands for t = (i / W - 0.5) * L mm
// along the direction (c, s).
struct Section
{
    int W;
    double L, c, s;
    double X(double t) const { return (t / L + 0.5) * W; }
    double Along(int i) const { return (static_cast<double>(i) / W - 0.5) * L; }
};

// Tear layer (micrometres) of a reference lens on its conic reference cornea at t mm along
// the section: the back surface as passed, unturned.
double ReferenceValue(const LensRecord& lens, double corneaR0, double t, const Section& section)
{
    const ReferenceLensSetRecord& set = ReferenceLensSet;
    double sag = 0;
    if (!BackSagAtXY(lens, t * section.c, t * section.s, sag) || IsMissingValue(sag))
        return 5E+20;
    return (set.RefATLT - sag + ConicSag(corneaR0, set.CorneaP, t)) * 1000;
}

// A reference curve, dotted, sampled every second column: where it is smooth only the
// segments ending on a multiple of 4 are drawn; then a small open circle at each of the
// first four zone diameters on both sides.
void DrawReferenceCurve(QPainter& painter, const Picture& picture, const ProfilePlotter& plot,
                        const Section& section, const LensRecord& lens, double corneaR0, const QColor& colour)
{
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    double previous = 0;
    for (int i = 0; i <= plot.W(); i += 2) {
        double v = 5E+20;
        try {
            v = ReferenceValue(lens, corneaR0, section.Along(i), section);
        } catch (const std::exception&) {
        }
        if (i > 0 && plot.Inside(v) && plot.Inside(previous) && (i % 4 == 0 || std::fabs(v - previous) > 3))
            painter.drawLine(QLineF(i - 2, plot.Y(previous), i, plot.Y(v)));
        previous = v;
    }
    painter.setPen(QPen(colour, 1, Qt::SolidLine));
    painter.setBrush(picture.Background);
    for (int k = 1; k <= 4; ++k) {
        for (double sign : {1.0, -1.0}) {
            const double u = sign * lens.back_surface.d(k) / 2;
            double v = 5E+20;
            try {
                v = ReferenceValue(lens, corneaR0, u, section);
            } catch (const std::exception&) {
            }
            if (std::isfinite(v) && std::fabs(v) < 1E+6)
                painter.drawEllipse(QPointF(section.X(u), plot.Y(v)), 2, 2);
        }
    }
}

} // namespace

void DrawProfile(ProfileMode mode, Picture& picture, int32_t angle)
{
    const bool tearLayer = mode == ProfileMode::TearLayer;
    if (tearLayer && (!CorneaModel.AnalysisOK || !MinimumClearanceFound()))
        return;
    const ProfileAxes ax = AxesOf(mode);
    const int width = picture.Width();
    const double a = angle * 3.1415 / 180;
    const int w = static_cast<int>(RoundHalfEven(width - ax.Margin));
    const int h = static_cast<int>(RoundHalfEven(picture.Height() - 20));
    const Section section{w, tearLayer ? 2 * CorneaModel.AnalysisZone : 11.5, std::cos(a), std::sin(a)};
    picture.Clear();
    if (w <= 0 || h <= 0 || !(section.L > 0))
        return;

    QPainter painter(&picture.Image());
    picture.SetUp(painter);
    ProfilePlotter plot(picture, painter, ax.Top, ax.Bottom, w, h, ax.Inset);
    if (tearLayer) {
        const ReferenceLensSetRecord& set = ReferenceLensSet;
        if (set.Lens1Set)
            DrawReferenceCurve(painter, picture, plot, section, set.Lens1, set.Cornea1R0, QColor(30, 30, 255));
        if (set.Lens2Set)
            DrawReferenceCurve(painter, picture, plot, section, set.Lens2, set.Cornea2R0, QColor(255, 30, 30));
    }
    plot.Axes();
    if (!plot.Curve([&](int i) {
            const double t = section.Along(i);
            return ValueAt(mode, t * section.c, t * section.s);
        }))
        return;
    plot.Scale(ax.Divisions, width - (mode == ProfileMode::Height ? 12 : ax.Margin));
    for (int n = 0; n <= 3; ++n) {
        const auto right = static_cast<int>(RoundHalfEven((2 * n / section.L + 0.5) * w));
        if (n > 0 && right <= w)
            plot.Mark(right, 2 * n);
        const auto left = static_cast<int>(RoundHalfEven((-2 * n / section.L + 0.5) * w));
        if (left >= 0)
            plot.Mark(left, n == 0 ? 0.0 : -2.0 * n);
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
