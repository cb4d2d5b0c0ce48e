/*
 * Rounds a checked double to an int, raising ArithError when the result falls outside int.
 */
#include "common/CheckedMath.h"

#include <climits>

int CheckedRoundToInt(double x)
{
    double r = std::nearbyint(Checked(x));
    if (r < static_cast<double>(INT_MIN) || r > static_cast<double>(INT_MAX))
        throw ArithError("overflow");
    return static_cast<int>(r);
}
