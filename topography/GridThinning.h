#pragma once

#include <functional>

// Which points of a (meridian, ring) grid a fit takes when the grid holds more points than
// the fit accepts: every meridianStep-th meridian and every ringStep-th ring.
struct GridThinning
{
    int meridianStep = 1;
    int ringStep = 1;

    bool Keeps(int meridian, int ring) const { return meridian % meridianStep == 0 && ring % ringStep == 0; }
    bool KeepsAll() const { return meridianStep == 1 && ringStep == 1; }
};

// Leaves out every second meridian, then every second ring, and so on in turn, until at
// most `limit` of the grid points (0..upper1, 0..upper2) that `counts` accepts are kept.
GridThinning ThinGridToFit(int upper1, int upper2, const std::function<bool(int, int)>& counts, int limit);
