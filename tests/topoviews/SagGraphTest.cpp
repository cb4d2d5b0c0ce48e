#include "ViewsTestSupport.h"
#include "topography/views/Profile.h"

#include <QFontMetricsF>

namespace {

const QColor Plot(20, 105, 20);

// The picture's background with the plot's pixels counted in one row.
int PlotPixelsInRow(const Picture& p, int y)
{
    int n = 0;
    for (int x = 0; x < p.Width(); ++x)
        n += QColor(p.Image().pixel(x, y)) == Plot;
    return n;
}

} // namespace

// A 400 x 220 picture: plot height H 200, 0 mm at the top and -5 mm at the bottom.
class SagGraph : public ViewsTest
{
protected:
    Picture picture{400, 220, Qt::white};
};

TEST_F(SagGraph, ATypedSphereAtRadiusThreeIsAFlatLineAtItsSag)
{
    TypedCornea(7.8, 7.8, 1, 0);
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    DrawSagGraph(3, picture);
    SaveArtefact(picture, "sag-graph.png");
    // Height -(7.8 - sqrt(7.8^2 - 9)) = -0.6 mm: y = 0.12 H = 24, across the whole width.
    EXPECT_GE(PlotPixelsInRow(picture, 24), 395);
    EXPECT_LT(PlotPixelsInRow(picture, 30), 5);

    // The labels -1 to -4 on the dotted lines, ending at the picture's right edge.
    Picture expected(400, 220, Qt::white);
    QPainter painter(&expected.Image());
    expected.FontSize = 6;
    expected.SetUp(painter);
    const QFontMetricsF metrics(expected.Font(), &expected.Image());
    for (int k = 1; k <= 4; ++k) {
        const QString label = QStringLiteral("-%1").arg(k);
        expected.CurrentPos = QPointF(400 - metrics.horizontalAdvance(label), 40 * k - 6);
        expected.Print(painter, label, Plot);
        const int right = 399, left = static_cast<int>(400 - metrics.horizontalAdvance(label));
        for (int x = left; x <= right; ++x)
            for (int y = 40 * k - 6; y < 40 * k - 1; ++y)
                if (QColor(expected.Image().pixel(x, y)) == Plot) {
                    EXPECT_EQ(QColor(picture.Image().pixel(x, y)), Plot) << k << " " << x << "," << y;
                }
    }
}

TEST_F(SagGraph, BeyondTheSurfaceOrWithoutAModelOnlyAxesAndScale)
{
    CorneaModel.AnalysisOK = false;
    DrawSagGraph(3, picture);
    const QImage bare = picture.Image().copy();
    EXPECT_LT(PlotPixelsInRow(picture, 24), 5);
    EXPECT_GE(PlotPixelsInRow(picture, 200), 395); // the horizontal axis
    EXPECT_GT(PlotPixelsInRow(picture, 40), 100);  // the first dotted line

    TypedCornea(7.8, 7.8, 1, 0);
    DrawSagGraph(8, picture);
    EXPECT_EQ(picture.Image(), bare);
}
