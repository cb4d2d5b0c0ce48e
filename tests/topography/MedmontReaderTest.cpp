/*
 * Tests the Medmont export reader end to end. A KnownCornea is written as an export file,
 * ReadMedmontGrids fills the shared CorneaModel grids, and the tests check grid geometry, local
 * radii, the fit mask and point weights. Broken exports are made by editing the written text, so
 * each case differs from a good file in one place; the reader must then leave AnalysisOK false and
 * show at most the one expected message in ui.messages. Other tests fill the axial and local
 * radius grids directly and call BuildMedmontFitMask to check its rules.
 */
#include "TopographyTestSupport.h"
#include "topography/MedmontReader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

double GridX(int j)
{
    // Maps index 0..49 onto -6..6 mm in steps of 12/49 = 0.245 mm.
    return j * 12.0 / 49 - 6;
}

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the '\r' line ends as written, and ShortRow searches for them.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Local radius of a sphere's height surface at distance d, by the mask's formula.
double SphereLocalRadius(double r, double d)
{
    // At d = 0 this is r^-0.5 r^1.5 = r; at d = 5 with r = 7.8 it is 0.358 x 35.84^0.75 = 5.24.
    return std::pow(r, -0.5) * std::pow(r * r - d * d, 0.75);
}

int MaskCount()
{
    int n = 0;
    for (int j = 0; j <= 49; ++j)
        for (int i = 0; i <= 49; ++i)
            n += CorneaModel.FitMaskGrid(j, i) == InMask;
    return n;
}

// 50 x 50 axial curvature and local radius grids for the mask: local radius 7.8
// everywhere, axial curvature as `axial(j, i)` gives it.
template <class Axial>
void FillMaskGrids(Axial axial)
{
    CorneaModelState& m = CorneaModel;
    // Redim(49, 49) gives indices 0..49, so the loops below cover all 2,500 points.
    m.AxialCurvatureGrid.Redim(49, 49);
    m.LocalRadiusGrid.Redim(49, 49);
    for (int j = 0; j <= 49; ++j)
        for (int i = 0; i <= 49; ++i) {
            m.AxialCurvatureGrid(j, i).z = axial(j, i);
            m.LocalRadiusGrid(j, i).z = 7.8;
        }
}

} // namespace

using MedmontReader = TopographyTest;

TEST_F(MedmontReader, GeneratedSphereGivesLocalRadiiAndMask)
{
    KnownCornea sphere;
    sphere.MeasuredRadius = 7.7;
    const std::string path = FilePath("sphere.mxf");
    WriteMedmontExport(path, sphere);
    ReadMedmontGrids(path);
    const CorneaModelState& m = CorneaModel;
    EXPECT_TRUE(ui.messages.empty());
    // 50 x 50 points.
    EXPECT_EQ(m.GridPointCount, 2500);
    ASSERT_EQ(m.CornealHeightGrid.Upper1(), 49);

    // Point (j, i) at x = j 12/49 - 6, y = i 12/49 - 6; row 0 at y = -6.
    EXPECT_NEAR(m.CornealHeightGrid(0, 10).x, -6, 1e-12);
    EXPECT_NEAR(m.CornealHeightGrid(0, 10).y, GridX(10), 1e-12);
    // A 7.8 mm surface has axial power 337.5 / 7.8 = 43.27 D.
    EXPECT_NEAR(m.AxialPowerGrid(24, 24).z, 337.5 / 7.8, 1e-6);

    // Local radius: 7.8 near the apex, r^-0.5 (r^2 - d^2)^0.75 away from it.
    for (auto [j, i] : {std::pair{24, 24}, {34, 24}, {40, 30}, {24, 44}}) {
        double x = GridX(j), y = GridX(i), d = std::sqrt(x * x + y * y);
        EXPECT_NEAR(m.LocalRadiusGrid(j, i).z, SphereLocalRadius(7.8, d), 0.02) << j << "," << i;
    }
    EXPECT_NEAR(SphereLocalRadius(7.8, 5.0), 5.24, 0.01);

    // In the mask inside d = 5.9, out beyond 6.1 (local radius below 4), never on the border.
    for (int j = 0; j <= 49; ++j)
        for (int i = 0; i <= 49; ++i) {
            double d = std::hypot(GridX(j), GridX(i));
            bool border = j == 0 || i == 0 || j == 49 || i == 49;
            // Between d = 5.9 and 6.1 either result is accepted: the local radius is 4.13 at 5.9
            // and 3.84 at 6.1, on either side of the 4 mm limit.
            if (border || d > 6.1) {
                EXPECT_NE(m.FitMaskGrid(j, i), InMask) << j << "," << i;
            } else if (d < 5.9) {
                EXPECT_EQ(m.FitMaskGrid(j, i), InMask) << j << "," << i;
            }
            // Every masked point has weight 400, and every other point has weight 0.
            EXPECT_EQ(m.PointWeightGrid(j, i), m.FitMaskGrid(j, i) == InMask ? 400 : 0);
        }
    // About pi (5.99 / h)^2 points lie within d = 5.99.
    EXPECT_NEAR(MaskCount(), 3.14159 * std::pow(5.99 * 49 / 12, 2), 60);
    EXPECT_TRUE(m.AnalysisOK);
}

TEST_F(MedmontReader, ExponentHeightIsAMissingPoint)
{
    KnownCornea sphere;
    const std::string path = FilePath("gap.mxf");
    WriteMedmontExport(path, sphere, {{20, 25}});
    // Confirms the gap was written in exponent form, which is the form the reader must recognise.
    ASSERT_NE(ReadAll(path).find("-5E+20"), std::string::npos);
    ReadMedmontGrids(path);
    const CorneaModelState& m = CorneaModel;
    EXPECT_EQ(m.CornealHeightGrid(20, 25).z, MissingHeight);
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
            EXPECT_EQ(m.LocalRadiusGrid(20 + a, 25 + b).z, 0);
    EXPECT_GT(m.LocalRadiusGrid(18, 25).z, 7);
    EXPECT_NE(m.FitMaskGrid(20, 25), InMask);
}

struct BrokenExport
{
    const char* name;
    std::string (*edit)(std::string text);
    // Each edit takes the good text and returns the broken one; an empty result means no file at
    // all.
    const char* description; // empty: no message
};

class MedmontReaderFailure : public TopographyTest, public ::testing::WithParamInterface<BrokenExport>
{
};

TEST_P(MedmontReaderFailure, StopsWithThePartsMessageAndNoFit)
{
    KnownCornea sphere;
    const std::string path = FilePath("broken.mxf");
    WriteMedmontExport(path, sphere);
    std::string text = GetParam().edit(ReadAll(path));
    // An empty edit result removes the file, so the reader meets a missing path.
    if (!text.empty())
        WriteAll(path, text);
    else
        std::filesystem::remove(path);
    ReadMedmontGrids(path);
    EXPECT_FALSE(CorneaModel.AnalysisOK);
    std::string description = GetParam().description;
    if (description.empty()) {
        EXPECT_TRUE(ui.messages.empty());
    } else {
        ASSERT_EQ(ui.messages.size(), 1u);
        // The message joins the path and the description with "\r\n" under a fixed title.
        EXPECT_EQ(ui.messages[0].text, "Error on file: " + path + "\r\nDescription: " + description);
        EXPECT_EQ(ui.messages[0].title, "CORVIA");
    }
}

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    std::size_t at = text.find(from);
    // Only the first match is replaced, and text without a match comes back unchanged.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Cuts the last value off the first data row of the tangential block.
std::string ShortRow(std::string text)
{
    std::size_t data = text.find("<Data>", text.find("<TangentialCurvature>"));
    // The row runs from the line after <Data> to its '\r'. Erasing from the last blank up to there
    // drops one value and keeps the line end.
    std::size_t rowStart = text.find('\n', data) + 1;
    std::size_t rowEnd = text.find('\r', rowStart);
    std::size_t lastBlank = text.rfind(' ', rowEnd);
    return text.erase(lastBlank, rowEnd - lastBlank);
}

// Every value of the axial block unreadable.
std::string BadNumbers(std::string text)
{
    std::size_t from = text.find("<Data>", text.find("<AxialCurvature>"));
    std::size_t to = text.find("</Data>", from);
    // Starting at the line end after <Data> keeps the tag line intact. Blanks and line breaks
    // stay, so the rows keep their count and length.
    for (std::size_t k = text.find('\n', from); k < to; ++k)
        if (text[k] != ' ' && text[k] != '\r' && text[k] != '\n')
            text[k] = 'x';
    return text;
}

std::string SwapBlocks(std::string text)
{
    // Going through a placeholder stops the second replace from matching the tag that has just
    // been renamed.
    text = Replace(text, "<CornealHeight>", "<Placeholder>");
    text = Replace(text, "<TangentialCurvature>", "<CornealHeight>");
    return Replace(text, "<Placeholder>", "<TangentialCurvature>");
}

} // namespace

// Only a missing file and a data line that never arrives show a message; the other breaks fail
// silently. The last lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Variants, MedmontReaderFailure,
    ::testing::Values(
        BrokenExport{"MissingFile", [](std::string) { return std::string(); }, "File not found"},
        BrokenExport{"ShortRow", ShortRow, ""},
        BrokenExport{"MissingBlock", [](std::string t) { return Replace(t, "<AxialCurvature>", "<Axial>"); }, ""},
        BrokenExport{"TangentialBeforeHeight", SwapBlocks, ""},
        BrokenExport{"MissingDataLine",
                     [](std::string t) {
                         std::size_t tag = t.find("<AxialCurvature>");
                         // Ends the text right after the axial tag, so no data line follows at
                         // all.
                         return t.substr(0, tag) + "<AxialCurvature>\r\n";
                     },
                     ""},
        BrokenExport{"DataLineNeverComes",
                     [](std::string t) {
                         std::size_t tag = t.find("<AxialCurvature>");
                         return t.substr(0, tag) + "<AxialCurvature>\r\nno data here\r\n";
                     },
                     "Input past end of file"},
        BrokenExport{"RowsEndEarly",
                     [](std::string t) {
                         std::size_t data = t.find("<Data>", t.find("<AxialCurvature>"));
                         // Keeps the axial <Data> tag but gives it a single three-value row before
                         // the text ends.
                         return t.substr(0, data) + "<Data>\r\n1 2 3\r\n";
                     },
                     ""},
        BrokenExport{"BadNumbers", BadNumbers, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MedmontReader, IsolatedPointAndPointBehindAGapLeaveTheMask)
{
    // A disc of radius 10 grid steps about the centre (24.5, 24.5), local radius 7.8.
    FillMaskGrids([](int j, int i) { return std::pow(j - 24.5, 2) + std::pow(i - 24.5, 2) <= 100 ? 7.8 : 0.0; });
    CorneaModelState& m = CorneaModel;
    // (14, 24) sticks out alone beside (15, 24); (30, 24) is a hole with (33, 24) behind it.
    m.AxialCurvatureGrid(14, 24).z = 7.8;
    // 11.5 is above the 11 mm upper limit checked in the next test.
    m.LocalRadiusGrid(30, 24).z = 11.5;
    BuildMedmontFitMask();
    EXPECT_EQ(m.FitMaskGrid(15, 24), InMask);
    EXPECT_NE(m.FitMaskGrid(14, 24), InMask);
    EXPECT_NE(m.FitMaskGrid(30, 24), InMask);
    EXPECT_NE(m.FitMaskGrid(33, 24), InMask);
    // (29, 26) lies nearer the centre than the hole and stays.
    EXPECT_EQ(m.FitMaskGrid(29, 26), InMask);
    EXPECT_EQ(m.FitMaskGrid(24, 24), InMask);

    // With a partner at (14, 25) the two form a square with (15, 24) and (15, 25): both stay.
    m.AxialCurvatureGrid(14, 25).z = 7.8;
    BuildMedmontFitMask();
    EXPECT_EQ(m.FitMaskGrid(14, 24), InMask);
    EXPECT_EQ(m.FitMaskGrid(14, 25), InMask);
}

TEST_F(MedmontReader, RadiusBandKeepsItsLimits)
{
    FillMaskGrids([](int, int) { return 7.8; });
    CorneaModelState& m = CorneaModel;
    // 4 and 11 stay, 3.99 and 11.01 go.
    m.LocalRadiusGrid(20, 20).z = 4;
    m.LocalRadiusGrid(21, 30).z = 11;
    m.LocalRadiusGrid(30, 20).z = 3.99;
    m.LocalRadiusGrid(30, 30).z = 11.01;
    BuildMedmontFitMask();
    EXPECT_EQ(m.FitMaskGrid(20, 20), InMask);
    EXPECT_EQ(m.FitMaskGrid(21, 30), InMask);
    EXPECT_NE(m.FitMaskGrid(30, 20), InMask);
    EXPECT_NE(m.FitMaskGrid(30, 30), InMask);
    // Border rows and columns stay out even with local radius 7.8.
    EXPECT_NE(m.FitMaskGrid(0, 20), InMask);
    EXPECT_NE(m.FitMaskGrid(20, 49), InMask);
}
