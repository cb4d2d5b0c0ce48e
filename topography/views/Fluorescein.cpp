/*
 * Renders the simulated fluorescein pattern of CurrentLens over the corneal model and runs its
 * composite view. DrawFluorescein refits or restores the model for the lens zone and finds the
 * minimum clearance. PaintPattern then colours pixels by TearLayerAt, and DrawPrincipalMeridians
 * overlays the meridians and their radii. ShowFluorescein draws all this into a background picture
 * and lays the meridian handle and tear-layer profile over a copy. The mouse functions and
 * HandleToFlatMeridian/HandleToSteepMeridian move that handle through the handle code of MapViews.
 * All of them share the global PictureScale, so each entry point sets it for its own picture
 * before converting pixels.
 */
#include "topography/views/Fluorescein.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "engine/SagDispatch.h"
#include "topography/CorneaFit.h"
#include "topography/CorneaModel.h"
#include "topography/MapScale.h"
#include "topography/TearLayer.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/MapViews.h"
#include "topography/views/Profile.h"

#include <QFontMetricsF>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr double ReadoutFontSize = 9;
constexpr double LabelFontSize = 9;
const QColor ReadoutGreen(110, 230, 110);

// Paints the pattern pixel by pixel, evaluating the tear layer only where a pixel is set,
// and never past the picture's right and bottom edges.
void PaintPattern(QImage& image, double zone)
{
    const double ppm = PictureScale.PixelsPerMm;
    const double cx = PictureScale.CentreX, cy = PictureScale.CentreY;
    const int width = image.width(), height = image.height();
    // E.g. for a 5 mm zone, single pixels run from 4.75 mm out to 5 mm and blocks only inside 4.9
    // mm. In the overlap a pixel can be both.
    const double outer = 0.95 * zone, inner = 0.98 * zone;
    for (int py = 0; py < height; ++py) {
        const double y = (cy - py) / ppm;
        // Scan lines are written as QRgb words, so the image must hold 32 bits per pixel.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(py));
        auto* below = py + 1 < height ? reinterpret_cast<QRgb*>(image.scanLine(py + 1)) : nullptr;
        for (int px = 0; px < width; ++px) {
            const double x = (px - cx) / ppm;
            const double r = std::sqrt(x * x + y * y);
            if (r >= zone)
                continue;
            const bool edge = r > outer;
            // Only pixels with both coordinates even seed blocks, each painting itself and its
            // right, lower and diagonal neighbours. Only about a quarter of the interior pixels
            // then need a tear-layer value.
            const bool block = r < inner && px % 2 == 0 && py % 2 == 0;
            if (!edge && !block)
                continue;
            // Green channel only; red and blue stay 0.
            const QRgb colour = qRgb(0, FluoresceinGreen(TearLayerAt(x, y)), 0);
            row[px] = colour;
            if (block) {
                // Neighbours are written only inside the image. An edge pixel reached later in the
                // scan overwrites them with its own value.
                if (px + 1 < width)
                    row[px + 1] = colour;
                if (below) {
                    below[px] = colour;
                    if (px + 1 < width)
                        below[px + 1] = colour;
                }
            }
        }
    }
}

} // namespace

bool DrawFluorescein(bool continuous, Picture& picture, bool /*keep*/)
{
    CorneaModelState& m = CorneaModel;
    // Set before any early return, so a failed draw leaves this large value rather than one from
    // an earlier lens.
    m.MinimumClearance = 5E+20;
    picture.Clear();
    try {
        if (!CurrentLens.is_lens_ok)
            return false;
        double half = 0;
        if (!HalfTotalDiameter(CurrentLens, half))
            return false;
        // The zone is set before fitting or restoring, since the model is refitted for it.
        m.AnalysisZone = half;
        if (CurrentLens.design_id == 76) {
            // Design 76 reapplies the saved rotation instead of refitting. On the other path the
            // fit's report text is discarded.
            RestoreRotationState();
            ApplyCurrentRotation();
        } else {
            std::string report;
            FitEllipsoidAndDetilt(report);
        }
        if (!m.AnalysisOK || !FindMinimumClearance())
            return false;
        // Checked only after the model has been refitted, so a refused request has still changed
        // AnalysisZone and the fit.
        if (!continuous) {
            ShowMessage("Non-continous fluorescein no longer supported!", ProgramTitle, MsgIcon::None);
            return false;
        }
        SetPictureScale(picture);
        picture.Clear();
        if (!PictureScaleUsable())
            return false;
        PaintPattern(picture.Image(), m.AnalysisZone);
        // A typed exam has no fitted sim K in the model: its labels read the typed radii.
        const double steep = m.ManualExam ? m.ManualExamRecord.R0Steep : m.SimKSteepRadius;
        const double flat = m.ManualExam ? m.ManualExamRecord.R0Flat : m.SimKFlatRadius;
        DrawPrincipalMeridians(picture, steep, flat, m.FlatMeridianCos, m.FlatMeridianSin, m.AnalysisZone);
        return true;
    } catch (const std::exception&) {
        picture.Clear();
        return false;
    }
}

void DrawPrincipalMeridians(Picture& picture, double steep, double flat, double c, double s, double zone)
{
    if (picture.IsNull())
        return;
    // g is the zone radius in pixels, so each line spans the zone's full diameter.
    const double g = PictureScale.PixelsPerMm * zone;
    const double cx = PictureScale.CentreX, cy = PictureScale.CentreY;
    QPainter painter(&picture.Image());
    picture.SetUp(painter);
    const QColor red(255, 0, 0), blue(0, 0, 255);
    painter.setPen(QPen(red, 1, Qt::SolidLine));
    // Red runs along (s, -c) in mm, at right angles to the flat direction (c, s) that blue
    // follows. E.g. c = 1, s = 0 gives a vertical red line and a horizontal blue one.
    painter.drawLine(QLineF(cx - g * s, cy - g * c, cx + g * s, cy + g * c));
    const double keptSize = picture.FontSize;
    picture.FontSize = LabelFontSize;
    picture.Bold = true;
    painter.setPen(QPen(blue, 1, Qt::SolidLine));
    painter.drawLine(QLineF(cx + g * c, cy - g * s, cx - g * c, cy + g * s));
    // Two lines in the bottom left corner, clear of the read-out box on the right, on black
    // so that they read on every view's background.
    const QString steeper = QString::fromStdString("Steeper " + Format(steep, "#0.00") + " mm");
    const QString flatter = QString::fromStdString("Flatter " + Format(flat, "#0.00") + " mm");
    // Measured after FontSize and Bold change, so the black box fits the bold 9-point text as
    // printed.
    const QFontMetricsF metrics(picture.Font(), &picture.Image());
    const double line = metrics.height();
    // Room for two text lines plus 4 px above the bottom edge; the box extends 2 px past the text
    // start and 6 px past its width.
    const double top = picture.Height() - 2 * line - 4;
    const double width = std::max(metrics.horizontalAdvance(steeper), metrics.horizontalAdvance(flatter));
    painter.fillRect(QRectF(2, top - 2, width + 6, 2 * line + 4), Qt::black);
    picture.CurrentPos = QPointF(5, top);
    picture.Print(painter, steeper, red);
    picture.CurrentPos = QPointF(5, top + line);
    picture.Print(painter, flatter, blue);
    // Bold is cleared rather than restored, while the font size is put back.
    picture.Bold = false;
    picture.FontSize = keptSize;
}

bool ShowFluorescein(bool continuous, Picture& visible, Picture& background, Picture& profile,
                     MeridianHandle& handle, bool keep)
{
    const bool result = DrawFluorescein(continuous, background, keep);
    SetPictureScale(visible);
    // Set to Drawn only on success; ShowTearLayerReadout prints values only on a Drawn picture.
    visible.Tag = result ? FluoresceinDrawnTag : "";
    if (!PictureScaleUsable())
        return result;
    // A handle still on its circle keeps its angle across redraws. Otherwise it goes to the flat
    // meridian, with pixel y negated.
    if (!HandleOnCircle(handle, HandleCircleMm)) {
        const double r = HandleCircleMm * PictureScale.PixelsPerMm;
        handle.x = static_cast<float>(PictureScale.CentreX + r * CorneaModel.FlatMeridianCos);
        handle.y = static_cast<float>(PictureScale.CentreY - r * CorneaModel.FlatMeridianSin);
    }
    // The handle is drawn even when the draw failed, over the cleared background.
    DrawHandle(handle.x, handle.y, visible, background);
    // AngleOf takes y upwards; the result is turned into degrees and rounded half to even for
    // DrawProfile.
    const double angle = AngleOf(handle.x - PictureScale.CentreX, PictureScale.CentreY - handle.y) * 180 / 3.14159;
    DrawProfile(ProfileMode::TearLayer, profile, static_cast<int32_t>(RoundHalfEven(angle)));
    return result;
}

namespace {

void HandleToMeridian(double c, double s, Picture& visible, const Picture& background, Picture& profile,
                      MeridianHandle& handle)
{
    SetPictureScale(visible);
    if (!PictureScaleUsable())
        return;
    // HandleMouseMove acts only while dragging. ForceHandleRedraw makes it draw the profile even
    // if the new angle matches the last one.
    handle.dragging = true;
    LastHandleAngle = ForceHandleRedraw;
    const double ppm = PictureScale.PixelsPerMm;
    // A point one millimetre out along (c, s) gives the direction; HandleMouseMove passes it to
    // PutHandleOnCircle with HandleCircleMm.
    HandleMouseMove(static_cast<float>(PictureScale.CentreX + c * ppm), static_cast<float>(PictureScale.CentreY - s * ppm),
                    ProfileMode::TearLayer, visible, background, profile, handle);
    // Dragging is cleared again, so later mouse moves without a press do not turn the handle.
    handle.dragging = false;
}

} // namespace

void HandleToFlatMeridian(Picture& visible, const Picture& background, Picture& profile, MeridianHandle& handle)
{
    HandleToMeridian(CorneaModel.FlatMeridianCos, CorneaModel.FlatMeridianSin, visible, background, profile, handle);
}

void HandleToSteepMeridian(Picture& visible, const Picture& background, Picture& profile, MeridianHandle& handle)
{
    // (-s, c) is the flat direction turned 90 degrees counter-clockwise.
    HandleToMeridian(-CorneaModel.FlatMeridianSin, CorneaModel.FlatMeridianCos, visible, background, profile, handle);
}

void ShowTearLayerReadout(Picture& picture, float mx, float my)
{
    // A Blank picture gets nothing, not even the box.
    if (picture.Tag == FluoresceinBlankTag || picture.IsNull())
        return;
    const int w = picture.Width(), h = picture.Height();
    QPainter painter(&picture.Image());
    // A box sized to hold the widest lines whole, in a font and a green that read on black.
    const double keptSize = picture.FontSize;
    picture.FontSize = ReadoutFontSize;
    const QFontMetricsF metrics(picture.Font(), &picture.Image());
    const double line = metrics.height();
    // The width of "Dist:  88.88mm" in the 9-point font, plus 12 px, sets the box width. Its
    // height is three lines plus 8 px.
    const double width = metrics.horizontalAdvance(QStringLiteral("Dist:  88.88mm")) + 12;
    const QRectF box(w - width, h - 3 * line - 8, width, 3 * line + 8);
    picture.SetUp(painter);
    // The box is blacked out on every call, clearing the previous read-out even when no values
    // follow.
    painter.fillRect(box, Qt::black);
    const bool show = CorneaModel.AnalysisOK && picture.Tag == FluoresceinDrawnTag && PictureScaleUsable() &&
                      MinimumClearanceFound();
    if (show) {
        // Mouse pixels back to mm, y up, for TearLayerReadoutAt.
        const double x = (mx - PictureScale.CentreX) / PictureScale.PixelsPerMm;
        const double y = (PictureScale.CentreY - my) / PictureScale.PixelsPerMm;
        const TearLayerReadout r = TearLayerReadoutAt(x, y);
        int k = 0;
        for (const std::string* text : {&r.Thickness, &r.Distance, &r.Angle}) {
            // Thickness, distance and angle, one per line, starting 4 px below the box top and 6
            // px in from its left.
            picture.CurrentPos = QPointF(box.left() + 6, box.top() + 4 + line * k++);
            picture.Print(painter, *text, ReadoutGreen);
        }
    }
    // Font size put back for the picture's other prints.
    picture.FontSize = keptSize;
}

bool FluoresceinMouseDown(float mx, float my, Picture& visible, MeridianHandle& handle)
{
    // The scale is shared, so it is set for this picture before HandleMouseDown compares the press
    // with the handle.
    SetPictureScale(visible);
    return HandleMouseDown(mx, my, handle);
}

void FluoresceinMouseMove(float mx, float my, Picture& visible, const Picture& background, Picture& profile,
                          MeridianHandle& handle)
{
    SetPictureScale(visible);
    HandleMouseMove(mx, my, ProfileMode::TearLayer, visible, background, profile, handle);
    ShowTearLayerReadout(visible, mx, my);
}
