/*
 * Tests the tilt wheel through shared state. TiltWheelSegmentAt maps a point in mm to a segment of
 * the ring outside TiltWheelRadius, with 5.6 and 5.88 mm themselves giving -1. TiltWheelPress,
 * TiltWheelMove and TiltWheelRelease keep the press and highlight in the global TiltWheel.
 * TiltCorneaBySegment turns the model's rotation axis one step toward the active segment, and
 * SavedRotation keeps the axis from before the click. Each case starts from a reset TiltWheel, a
 * 5.6 mm wheel radius and a tilt step of 10.
 */
#include "TopographyTestSupport.h"
#include "topography/CorneaFit.h"
#include "topography/MedmontReader.h"
#include "topography/TiltWheel.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979;

// The mouse at `pixels` from the centre of a 40 pixels-per-mm picture at `degrees`, in mm.
void At(double pixels, double degrees, float& x, float& y)
{
    // Degrees are turned into radians, then pixels into mm at 40 pixels per mm, so 228 pixels is
    // 5.7 mm.
    const double a = degrees * Pi / 180;
    x = static_cast<float>(pixels * std::cos(a)) / 40.0f;
    y = static_cast<float>(pixels * std::sin(a)) / 40.0f;
}

} // namespace

class TiltWheelModel : public TopographyTest
{
protected:
    void SetUp() override
    {
        TopographyTest::SetUp();
        TiltWheel = TiltWheelState{};
        CorneaModel.TiltWheelRadius = 5.6;
        CorneaModel.TiltStep = 10;
    }

    // A 7.8 mm sphere read from a generated Medmont export, its rotation at rest.
    void GeneratedSphere()
    {
        // The sphere goes through the Medmont reader so the tilt acts on a real model, with its
        // rotation reset and a 4.8 mm zone that the slope step is divided by.
        KnownCornea sphere;
        WriteMedmontExport(FilePath("s.mxf"), sphere);
        ReadMedmontGrids(FilePath("s.mxf"));
        ResetDetilt();
        CorneaModel.CurrentRotation = RotationRecord{};
        CorneaModel.AnalysisZone = 4.8;
        ASSERT_TRUE(CorneaModel.AnalysisOK);
    }
};

TEST_F(TiltWheelModel, RingAndSegmentsAtFortyPixelsPerMm)
{
    float x = 0, y = 0;
    At(224, 30, x, y); // 5.6 mm: the inner circle itself
    EXPECT_EQ(TiltWheelSegmentAt(x, y, 5.6), -1);
    x = 235.2f / 40, y = 0; // 5.88 mm: the outer circle
    EXPECT_EQ(TiltWheelSegmentAt(x, y, 5.6), -1);
    struct Case
    {
        double degrees;
        int segment;
    };
    // The cases fit rounding degrees / 9 to the nearest segment: 4.4 / 9 = 0.49 gives 0, 4.6 / 9 =
    // 0.51 gives 1, and 357 / 9 = 39.67 gives 40. Segment 40 thus lies just below full circle
    // instead of wrapping to 0.
    for (const Case c : {Case{0, 0}, Case{4.4, 0}, Case{4.6, 1}, Case{355, 39}, Case{357, 40}}) {
        At(228, c.degrees, x, y); // 5.7 mm
        EXPECT_EQ(TiltWheelSegmentAt(x, y, 5.6), c.segment) << c.degrees;
    }
}

TEST_F(TiltWheelModel, MovingOffAndBackDecidesTheRelease)
{
    float x = 0, y = 0;
    At(228, 90, x, y);
    EXPECT_EQ(TiltWheelPress(x, y), WheelRedraw::Highlight);
    // 90 degrees / 9 gives segment 10.
    EXPECT_EQ(TiltWheel.ActiveSegment, 10);
    At(228, 100, x, y);
    // Leaving the pressed segment asks for one normal redraw, further moves off it ask for none,
    // and a release off it does not count.
    EXPECT_EQ(TiltWheelMove(x, y), WheelRedraw::Normal);
    At(100, 90, x, y);
    EXPECT_EQ(TiltWheelMove(x, y), WheelRedraw::None); // still off
    EXPECT_FALSE(TiltWheelRelease());
    EXPECT_FALSE(TiltWheel.Pressing);
    At(228, 90, x, y);
    EXPECT_EQ(TiltWheelMove(x, y), WheelRedraw::None); // no press, nothing
}

TEST_F(TiltWheelModel, APressJustBelowFullCircleStaysOnWhenTheMouseCrossesZero)
{
    float x = 0, y = 0;
    At(228, 357, x, y);
    TiltWheelPress(x, y);
    ASSERT_EQ(TiltWheel.ActiveSegment, 40);
    At(228, 2, x, y);
    // 2 degrees alone would round to segment 0, yet the press on segment 40 stays highlighted
    // across zero and its release counts.
    EXPECT_EQ(TiltWheelMove(x, y), WheelRedraw::None);
    EXPECT_TRUE(TiltWheel.Highlighted);
    EXPECT_TRUE(TiltWheelRelease());
}

TEST_F(TiltWheelModel, OneClickTiltsBySlopeStepOverZone)
{
    GeneratedSphere();
    // a = 0.01 / 4.8, about 0.00208. After one click the unit axis has z = 1 / sqrt(a² + 1) and a
    // horizontal part a·z pointing at segment · 9 degrees (π / 20 radians each), so segment 10
    // points along +y.
    const double a = 0.01 / 4.8;
    const double z = 1 / std::sqrt(a * a + 1);
    for (int segment : {0, 10, 20, 40}) {
        // The rotation is reset each time so every click starts from an upright axis, and
        // SavedRotation must keep that axis with z = 1.
        CorneaModel.CurrentRotation = RotationRecord{};
        CorneaModel.RotationCentre = SurfacePoint{};
        CorneaModel.RotationAxis = SurfacePoint{0, 0, 1};
        TiltWheel.ActiveSegment = segment;
        TiltCorneaBySegment();
        const double t = segment * Pi / 20;
        EXPECT_NEAR(CorneaModel.RotationAxis.x, a * z * std::cos(t), 1e-6) << segment;
        EXPECT_NEAR(CorneaModel.RotationAxis.y, a * z * std::sin(t), 1e-6) << segment;
        EXPECT_NEAR(CorneaModel.RotationAxis.z, z, 1e-12) << segment;
        EXPECT_EQ(CorneaModel.SavedRotation.RotationAxis.z, 1) << segment;
        EXPECT_TRUE(CorneaModel.AnalysisOK);
    }
}

TEST_F(TiltWheelModel, ASecondClickAddsASecondStep)
{
    GeneratedSphere();
    TiltWheel.ActiveSegment = 0;
    TiltCorneaBySegment();
    const SurfacePoint first = CorneaModel.RotationAxis;
    TiltCorneaBySegment();
    // Two equal turns about the same axis: twice the angle; the saved state is the first.
    const double angle = std::atan(0.01 / 4.8);
    EXPECT_NEAR(CorneaModel.RotationAxis.x, std::sin(2 * angle), 1e-9);
    EXPECT_NEAR(CorneaModel.RotationAxis.z, std::cos(2 * angle), 1e-9);
    EXPECT_NEAR(CorneaModel.SavedRotation.RotationAxis.x, first.x, 1e-12);
}

TEST_F(TiltWheelModel, NoZoneNoTilt)
{
    GeneratedSphere();
    // A zero or NaN zone must leave the axis upright and the saved rotation, preset to 9s,
    // untouched.
    for (double zone : {0.0, std::nan("")}) {
        CorneaModel.AnalysisZone = zone;
        CorneaModel.SavedRotation.RotationAxis = SurfacePoint{9, 9, 9};
        TiltCorneaBySegment();
        EXPECT_EQ(CorneaModel.RotationAxis.z, 1);
        EXPECT_EQ(CorneaModel.SavedRotation.RotationAxis.x, 9);
    }
}
