#pragma once

#include "FakeUi.h"
#include "common/WorkingState.h"
#include "engine/ReferenceLenses.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"
#include "topography/ManualCornea.h"
#include "topography/MapScale.h"
#include "topography/views/Picture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

// Each case starts from a fresh working state and model with the analyser's palettes and
// default scale, and a scripted user.
class ViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetWorkingState();
        ResetCorneaModel();
        ReferenceLensSet = ReferenceLensSetRecord{};
        ASSERT_TRUE(InitialiseAnalyser());
        LastHandleAngleReset();
    }

    static void LastHandleAngleReset();

    // A typed sphere (or toric conic) analysed as the exam page would.
    static void TypedCornea(double flat, double steep, double p, double axis)
    {
        ExamRecord e;
        e.Topographer = "Manual";
        e.R0Flat = flat;
        e.R0Steep = steep;
        e.PFlat = e.PSteep = p;
        e.FlatAxis = axis;
        AnalyseExam(e);
    }

    static QColor At(const Picture& p, int x, int y) { return QColor(p.Image().pixel(x, y)); }

    // Pixel of the point (x, y) mm with the picture's scale (500 x 500: 41.67 px per mm).
    static QPoint PixelOfMm(double x, double y)
    {
        return QPoint(static_cast<int>(PictureScale.CentreX + x * PictureScale.PixelsPerMm),
                      static_cast<int>(PictureScale.CentreY - y * PictureScale.PixelsPerMm));
    }

    static void SaveArtefact(const Picture& p, const char* name)
    {
        ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
        EXPECT_TRUE(p.Image().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/") + QString::fromLatin1(name)));
    }

    FakeUi ui;
};

#include "topography/MeridianHandle.h"

inline void ViewsTest::LastHandleAngleReset()
{
    LastHandleAngle = ForceHandleRedraw;
}
