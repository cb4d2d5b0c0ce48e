#include "topography/views/Profile.h"

#include "common/NumberFormat.h"
#include "topography/MapScale.h"
#include "topography/NumericLibraries.h"

#include <QLineF>

#include <cmath>
#include <exception>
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
    const double top = ax.Top, bottom = ax.Bottom;
    const double low = 2 * bottom - top, high = 2 * top - bottom;
    const double a = angle * 3.1415 / 180;
    const double c = std::cos(a), s = std::sin(a);
    auto yOf = [&](double v) { return h * (top - v) / (top - bottom); };

    QPainter painter(&picture.Image());
    picture.SetUp(painter);
    painter.setPen(QPen(AxisColour, 1, Qt::SolidLine));
    painter.setBrush(AxisColour);
    painter.drawLine(QLineF(w, 0, w, h));
    painter.drawLine(QLineF(0, h, width, h));

    try {
        double previous = 0;
        for (int i = 0; i <= w; ++i) {
            const double t = (static_cast<double>(i) / w - 0.5) * length;
            double v = ValueAt(mode, t * c, t * s);
            if (low < v && v < bottom)
                v = bottom;
            if (i > 0 && low < v && v < high && low < previous && previous < high)
                painter.drawLine(QLineF(i - 1, yOf(previous), i, yOf(v)));
            previous = v;
        }
    } catch (const std::exception&) {
        return;
    }

    picture.FontSize = 6;
    const int labelX = width - (mode == ProfileMode::Height ? 12 : ax.Margin);
    for (int k = 1; k < ax.Divisions; ++k) {
        const double y = static_cast<double>(h) * k / ax.Divisions;
        painter.setPen(QPen(AxisColour, 1, Qt::DotLine));
        painter.drawLine(QLineF(0, y, w, y));
        picture.CurrentPos = QPointF(labelX, y - 6);
        picture.Print(painter, LeadingCharacters(top - k * (top - bottom) / ax.Divisions, 4), AxisColour);
    }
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
