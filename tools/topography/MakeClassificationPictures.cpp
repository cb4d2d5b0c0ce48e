// Makes the example pictures of the topography classification window: axial power maps of
// four synthetic corneas drawn with the program's colour-map renderer.
//   make_classification_pictures OUTPUT_FOLDER
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/Picture.h"

#include <QGuiApplication>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr double MeasuredRadius = 5.5; // mm: no data beyond it
constexpr double MinPower = 38, MaxPower = 50; // D

double Bump(double x, double y, double cx, double cy, double width)
{
    return std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (width * width));
}

// Axial power (D) of each synthetic cornea at (x, y) mm.
const struct
{
    const char* file;
    std::function<double(double, double)> power;
} Corneas[] = {
    // A toric cornea, 4 D of astigmatism with the rule: a symmetric vertical bow tie.
    {"normal-bowtie.png",
     [](double x, double y) {
         const double r = std::hypot(x, y), t = std::atan2(y, x);
         return 43 - 2 * std::cos(2 * t) * std::min(1.0, r / 2.5);
     }},
    // A round cornea, prolate: power falls slowly outwards.
    {"normal-round.png", [](double x, double y) { return 44 - 0.12 * (x * x + y * y); }},
    // A cone below the centre: steep, local and off-centre.
    {"keratoconus.png",
     [](double x, double y) { return 44 + 8 * Bump(x, y, 0.6, -1.2, 1.3) - 0.1 * (x * x + y * y); }},
    // Orthokeratology: a flattened centre inside a ring of steepening.
    {"post-orthokeratology.png",
     [](double x, double y) {
         const double r = std::hypot(x, y);
         return 43 - 4 * std::exp(-r * r / 4) + 3 * std::exp(-(r - 3) * (r - 3) / 0.8);
     }},
    // Irregular: scattered steep and flat patches.
    {"irregular.png",
     [](double x, double y) {
         return 43 + 4 * Bump(x, y, -2, 1.5, 1.2) - 3 * Bump(x, y, 1.8, 2.2, 1.0) + 3.5 * Bump(x, y, 2.5, -1.5, 1.1) -
                2.5 * Bump(x, y, -1.2, -2.5, 1.3);
     }},
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_classification_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    InitialiseAnalyser(); // the map palette; the numeric libraries are not needed here
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const auto& cornea : Corneas) {
        Grid<SurfacePoint> grid;
        grid.Redim(60, 60);
        for (int i = 0; i <= 60; ++i)
            for (int j = 0; j <= 60; ++j) {
                const double x = -6 + 0.2 * i, y = -6 + 0.2 * j;
                const bool measured = std::hypot(x, y) <= MeasuredRadius;
                grid(i, j) = SurfacePoint{x, y, measured ? cornea.power(x, y) : 0.0};
            }
        Picture picture(160, 160, Qt::white);
        DrawColourMap(picture, grid, MinPower, MaxPower, 0, CorneaModel.MapPalette);
        if (!picture.Image().save(folder + '/' + cornea.file)) {
            std::fprintf(stderr, "cannot write %s\n", cornea.file);
            return 1;
        }
    }
    return 0;
}
