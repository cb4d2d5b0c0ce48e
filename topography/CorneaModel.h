#pragma once

#include "common/ExamRecord.h"
#include "topography/Grid.h"
#include "topography/SurfacePoint.h"

#include <array>
#include <cstdint>

// The three numberings of the map quantities; every use names the one it follows.
enum class MapType : int32_t { Tangential = 0, Axial = 1, AxialPower = 2, Height = 3 };
enum class ProfileMode : int32_t { Axial = 0, AxialPower = 1, Height = 2, Tangential = 3, TearLayer = 4 };
enum class SplineSlot : int32_t { Axial = 1, Height = 2, Tangential = 3 };

// A rigid motion of the analysis library: a block only that library fills and reads.
struct RotationRecord
{
    unsigned char Block[148]{};
};

static_assert(sizeof(RotationRecord) == 148);

struct RgbColour
{
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// Rotation and flat meridian kept by SaveRotationState.
struct SavedRotationRecord
{
    SurfacePoint RotationCentre;
    SurfacePoint RotationAxis{0, 0, 1};
    double FlatMeridianCos = 1;
    double FlatMeridianSin = 0;
};

// Limits of the colour scale: radius maps in mm, the axial power map in D.
struct MapScaleRecord
{
    double MinRadius = 0, MaxRadius = 0;
    double MinPower = 0, MaxPower = 0;
};

// Millimetres to pixels of the picture prepared last: pixel = (CentreX + x * PixelsPerMm,
// CentreY - y * PixelsPerMm).
struct PictureScaleRecord
{
    double PixelsPerMm = 0;
    double CentreX = 0;
    double CentreY = 0;
};

// The one model of the cornea of the exam analysed last. The readers dimension the grids;
// first index column or meridian, second row or ring.
struct CorneaModelState
{
    Grid<SurfacePoint> CornealHeightGrid;       // mm, MissingHeight where there is no data
    Grid<SurfacePoint> AxialCurvatureGrid;      // mm, 0 = no data
    Grid<SurfacePoint> TangentialCurvatureGrid; // mm, 0 = no data
    Grid<SurfacePoint> AxialPowerGrid;          // D, 0 = no data
    Grid<double> PointWeightGrid;               // 400 usable, 0 not
    Grid<int16_t> FitMaskGrid;                  // -1: the point takes part in the ellipsoid fit
    Grid<SurfacePoint> LocalRadiusGrid;         // mm, only for the fit mask
    Grid<SurfacePoint> RotatedHeightGrid;       // heights in the de-tilted frame
    Grid<SurfacePoint> DetiltedAxialGrid;       // axial map in the de-tilted frame
    Grid<SurfacePoint> SplineResidualGrid;      // rotated height minus the polar spline
    Grid<SurfacePoint> TearLayerGrid;           // tear-layer thickness under the current lens

    int32_t GridPointCount = 0;                 // points handed to each surface spline
    double AnalysisZone = 0;                    // mm
    bool AnalysisOK = false;
    bool ManualExam = false;
    double SimKFlatRadius = 0, SimKSteepRadius = 0; // mm
    double SimKFlatP = 0, SimKSteepP = 0;
    double FlatMeridianCos = 0, FlatMeridianSin = 0;
    double MinimumClearance = 0;                // mm
    int32_t TiltStep = 0;                       // micrometres per tilt-wheel click
    double TiltWheelRadius = 0;                 // mm
    RgbColour TiltWheelColour, TiltWheelHighlightColour;
    std::array<RgbColour, 16> MapPalette{};
    std::array<RgbColour, 16> ReversedMapPalette{};

    // Ellipsoid fit and de-tilt.
    int32_t FitPointCount = 0;
    std::array<SurfacePoint, 10001> FitPoints{};
    std::array<double, 10001> FitWeights{};
    std::array<double, 27> EllipsoidFit{};
    RotationRecord EllipsoidRotation;
    RotationRecord CurrentRotation;
    SurfacePoint RotationCentre;
    SurfacePoint RotationAxis{0, 0, 1};
    SavedRotationRecord SavedRotation;

    // The typed-keratometry exam while it is current.
    ExamRecord ManualExamRecord;
};

extern CorneaModelState CorneaModel;
extern MapScaleRecord MapScale;
extern PictureScaleRecord PictureScale;

// Fit mask flag values.
inline constexpr int16_t InMask = -1;
inline constexpr int16_t OutOfMask = 0;

// Back to the start-of-run state (tests call it between cases).
void ResetCorneaModel();
