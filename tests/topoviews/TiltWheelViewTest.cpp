/*
 * Tests the tilt wheel on a 480 x 480 picture at 40 pixels per mm. They check the drawn ring, the
 * highlight of a pressed segment and what happens to CorneaModel.RotationAxis on release. Each
 * case resets the global TiltWheel state and the picture. Cases that tilt first load a sphere
 * written to and read back from a Medmont export in a temporary folder. Presses and moves are sent
 * at the ring's mid radius of 229.6 pixels (5.74 mm).
 */
#include "SyntheticTopography.h"
#include "ViewsTestSupport.h"
#include "topography/CorneaFit.h"
#include "topography/MedmontReader.h"
#include "topography/TiltWheel.h"
#include "topography/views/TiltWheelView.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979;
const QColor Wheel(50, 100, 50);
const QColor Highlight(255, 0, 0);

} // namespace

// A 480 x 480 picture: 40 pixels per mm, centre (240, 240); the ring from 224 to 235.2 pixels.
class TiltWheelView : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // TiltWheel is global, so a press left open by an earlier case would otherwise carry into
        // this one.
        TiltWheel = TiltWheelState{};
        picture = Picture(480, 480, Qt::white);
    }

    // The pixel at `r` pixels from the centre at `degrees`, and the mouse there.
    static QPoint Pixel(double r, double degrees)
    {
        const double a = degrees * Pi / 180;
        return QPoint(static_cast<int>(std::lround(240 + r * std::cos(a))),
                      static_cast<int>(std::lround(240 - r * std::sin(a))));
    }
    // The 3 x 3 window tolerates the one pixel of rounding either way around the expected edge.
    bool BlackNear(QPoint p) const
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (At(picture, p.x() + dx, p.y() + dy) == QColor(Qt::black))
                    return true;
        return false;
    }
    QColor Middle(double degrees) const { return At(picture, Pixel(229.6, degrees).x(), Pixel(229.6, degrees).y()); }
    void Down(double degrees) { TiltWheelMouseDown(picture, Mouse(degrees).x(), Mouse(degrees).y()); }
    void Move(double degrees) { TiltWheelMouseMove(picture, Mouse(degrees).x(), Mouse(degrees).y()); }
    // Unlike Pixel, this keeps the unrounded position on the mid radius, as a real mouse event
    // would give it.
    static QPointF Mouse(double degrees)
    {
        const double a = degrees * Pi / 180;
        return {240 + 229.6 * std::cos(a), 240 - 229.6 * std::sin(a)};
    }

    // A generated 7.8 mm sphere as the model, its rotation at rest.
    void GeneratedSphere()
    {
        ASSERT_TRUE(folder.isValid());
        const std::string file = folder.filePath("s.mxf").toStdString();
        WriteMedmontExport(file, KnownCornea{});
        ReadMedmontGrids(file);
        ResetDetilt();
        CorneaModel.CurrentRotation = RotationRecord{};
        // The zone of 4.8 mm is the divisor in the tilt step checked below, 0.01 / 4.8.
        CorneaModel.AnalysisZone = 4.8;
        ASSERT_TRUE(CorneaModel.AnalysisOK);
    }

    QTemporaryDir folder;
    Picture picture;
};

TEST_F(TiltWheelView, SegmentsAreFilledWithABlackOutlineAndAllBlackWhenOff)
{
    DrawTiltWheel(picture, true);
    ASSERT_DOUBLE_EQ(PictureScale.PixelsPerMm, 40);
    SaveArtefact(picture, "tilt-wheel.png");
    for (double degrees : {0.0, 9.0, 90.0, 225.0, 351.0})
        EXPECT_EQ(Middle(degrees), Wheel) << degrees;
    // The edge between segments 0 and 1 at 4.5 degrees, and the inner and outer circles,
    // within a pixel of where the rounded corners put them.
    EXPECT_TRUE(BlackNear(Pixel(229.6, 4.5)));
    EXPECT_TRUE(BlackNear(Pixel(224, 0)));
    EXPECT_TRUE(BlackNear(Pixel(235.2, 0)));
    // At 0 degrees the mid radius is inside segment 0, away from both circles and both segment
    // edges.
    EXPECT_FALSE(BlackNear(Pixel(229.6, 0)));
    EXPECT_EQ(At(picture, 240, 240), QColor(Qt::white));
    DrawTiltWheel(picture, false);
    for (double degrees : {0.0, 9.0, 90.0, 225.0, 351.0})
        EXPECT_EQ(Middle(degrees), QColor(Qt::black)) << degrees;
}

TEST_F(TiltWheelView, PressMoveOffAndReleaseTiltsNothing)
{
    GeneratedSphere();
    DrawTiltWheel(picture, true);
    Down(90);
    EXPECT_EQ(Middle(90), Highlight);
    Move(120);
    // Leaving the pressed segment drops its highlight while the press is still held.
    EXPECT_EQ(Middle(90), Wheel);
    // A release away from the pressed segment reports no tilt, and the rotation axis stays at z =
    // 1.
    EXPECT_FALSE(TiltWheelMouseUp(picture));
    EXPECT_EQ(Middle(90), Wheel);
    EXPECT_EQ(CorneaModel.RotationAxis.z, 1);
}

TEST_F(TiltWheelView, MovingBackHighlightsAgainAndTheReleaseTiltsOneStep)
{
    GeneratedSphere();
    DrawTiltWheel(picture, true);
    Down(90);
    Move(120);
    Move(91);
    EXPECT_EQ(Middle(90), Highlight);
    EXPECT_TRUE(TiltWheelMouseUp(picture));
    EXPECT_EQ(Middle(90), Wheel);
    // One step of 0.01 / 4.8 ≈ 0.002083, normalised with z = 1, gives y ≈ 0.002083, since the root
    // is barely above 1.
    const double a = 0.01 / 4.8;
    EXPECT_NEAR(CorneaModel.RotationAxis.y, a / std::sqrt(a * a + 1), 1e-6);
    EXPECT_NEAR(CorneaModel.RotationAxis.x, 0, 1e-5);
}

TEST_F(TiltWheelView, APressAt357DegreesReleasedAt2DegreesTilts)
{
    GeneratedSphere();
    DrawTiltWheel(picture, true);
    // 357 degrees lies within 4.5 degrees of 360, so it belongs to segment 0, the same segment as
    // 2 degrees.
    Down(357);
    Move(2);
    EXPECT_EQ(Middle(0), Highlight);
    EXPECT_TRUE(TiltWheelMouseUp(picture));
    EXPECT_GT(CorneaModel.RotationAxis.x, 0.002);
}

TEST_F(TiltWheelView, NoPixelsPerMmNoPress)
{
    Picture none(0, 0);
    DrawTiltWheel(none, true);
    // A zero-sized picture leaves no usable pixels-per-mm, so the press below never starts.
    ASSERT_FALSE(PictureScaleUsable());
    TiltWheelMouseDown(none, 10, 10);
    EXPECT_FALSE(TiltWheel.Pressing);
    EXPECT_FALSE(TiltWheelMouseUp(none));
}
