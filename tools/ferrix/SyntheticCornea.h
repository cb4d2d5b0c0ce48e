// Synthetic corneal height data with a known shape, for the ferrix tests and
// benchmarks: a biconic (toric ellipsoid) cornea whose principal meridians are
// exact conics, sampled on a 50 x 50 grid or scattered over a disc, with
// optional deterministic noise.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace ferrix::synthetic {

struct Cornea {
    double flatRadius = 7.8;   // apical radius along the flat meridian, mm
    double steepRadius = 7.8;  // apical radius across it, mm
    double flatP = 1.0;        // shape factor p along the flat meridian
    double steepP = 1.0;
    double flatAxis = 0.0;     // direction of the flat meridian, radians
};

// Height at (x, y) in mm: 0 at the apex, negative away from it. Along the flat
// meridian t^2 = -2 r h - p h^2 holds exactly, and likewise across it.
inline double Height(const Cornea& k, double x, double y)
{
    const double c = std::cos(k.flatAxis);
    const double s = std::sin(k.flatAxis);
    const double a = x * c + y * s;    // along the flat meridian
    const double b = -x * s + y * c;   // across it
    const double ca = 1.0 / k.flatRadius;
    const double cb = 1.0 / k.steepRadius;
    const double num = ca * a * a + cb * b * b;
    const double root = 1.0 - k.flatP * ca * ca * a * a - k.steepP * cb * cb * b * b;
    return -num / (1.0 + std::sqrt(root));
}

// Deterministic noise in [-amplitude, amplitude] (a small linear congruential
// generator, so every platform sees the same numbers).
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double Next(double amplitude)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const double unit = static_cast<double>(state_ >> 11) / 9007199254740992.0;  // [0, 1)
        return amplitude * (2.0 * unit - 1.0);
    }

private:
    std::uint64_t state_;
};

// Points as getPolar takes them: x, y, z records and one weight each.
struct PointSet {
    std::vector<double> xyz;
    std::vector<double> weights;
    std::int32_t Count() const { return static_cast<std::int32_t>(weights.size()); }
};

// The 50 x 50 grid at 0.2 mm spacing centred on the apex (x, y from -4.9 to
// 4.9 mm), every point with the given weight, z = f(x, y) + noise.
template <class Surface>
PointSet Grid50(Surface f, double weight, double noise = 0.0, std::uint64_t seed = 1)
{
    PointSet set;
    Noise n(seed);
    for (int j = 0; j < 50; ++j)
        for (int i = 0; i < 50; ++i) {
            const double x = (i - 24.5) * 0.2;
            const double y = (j - 24.5) * 0.2;
            set.xyz.insert(set.xyz.end(), {x, y, f(x, y) + n.Next(noise)});
            set.weights.push_back(weight);
        }
    return set;
}

// count points spread evenly over the disc of the given radius (a sunflower
// spiral, so there are no clusters), z = f(x, y) + noise.
template <class Surface>
PointSet ScatteredInDisc(int count, double radius, Surface f, double weight, double noise = 0.0,
                         std::uint64_t seed = 2)
{
    PointSet set;
    Noise n(seed);
    const double golden = 3.141592653589793 * (3.0 - std::sqrt(5.0));
    for (int k = 0; k < count; ++k) {
        const double r = radius * std::sqrt((k + 0.5) / count);
        const double a = k * golden;
        const double x = r * std::cos(a);
        const double y = r * std::sin(a);
        set.xyz.insert(set.xyz.end(), {x, y, f(x, y) + n.Next(noise)});
        set.weights.push_back(weight);
    }
    return set;
}

// Points as the ring readers hand them over: rings 0..rings at `spacing` mm,
// each with `meridians` points counter-clockwise from +x plus a copy of
// meridian 0 (so (meridians + 1) (rings + 1) points, the centre repeated on
// ring 0). Rings out to dataRadius carry z = f(x, y) and the weight; the rest
// carry weight 0. Each position may be moved by up to `jitter` mm in x and y.
template <class Surface>
PointSet RingGrid(Surface f, int meridians, int rings, double spacing, double dataRadius, double weight,
                  double jitter = 0.0, std::uint64_t seed = 3)
{
    PointSet set;
    Noise n(seed);
    const double turn = 2.0 * 3.141592653589793;
    for (int j = 0; j <= rings; ++j)
        for (int i = 0; i <= meridians; ++i) {
            const double d = spacing * j;
            const double a = turn * (i % meridians) / meridians;
            const double x = d * std::cos(a) + n.Next(jitter);
            const double y = d * std::sin(a) + n.Next(jitter);
            const bool data = j * spacing <= dataRadius * (1 + 1e-12);
            set.xyz.insert(set.xyz.end(), {x, y, data ? f(x, y) : 0.0});
            set.weights.push_back(data ? weight : 0.0);
        }
    return set;
}

} // namespace ferrix::synthetic
