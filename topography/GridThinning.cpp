/*
 * Doubles the meridian and ring steps in turn, recounting the accepted points each time. It stops
 * once at most limit points remain or both steps exceed their grid bounds. counts is called only
 * for points the current steps keep.
 */
#include "topography/GridThinning.h"

GridThinning ThinGridToFit(int upper1, int upper2, const std::function<bool(int, int)>& counts, int limit)
{
    GridThinning t;
    auto kept = [&] {
        int n = 0;
        for (int j = 0; j <= upper2; j += t.ringStep)
            for (int i = 0; i <= upper1; i += t.meridianStep)
                n += counts(i, j) ? 1 : 0;
        return n;
    };
    bool meridians = true;
    // Ends at the latest when only point (0, 0) is left.
    while (kept() > limit && (t.meridianStep <= upper1 || t.ringStep <= upper2)) {
        (meridians ? t.meridianStep : t.ringStep) *= 2;
        meridians = !meridians;
    }
    return t;
}
