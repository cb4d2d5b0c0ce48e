/*
 * Looks up the centre thickness tc and front optic diameter da1 for a back vertex power F. Plus
 * powers scan a table of upper bounds. Minus powers pick the thickness from the whole dioptres and
 * the diameter from thresholds on F. Every path returns true.
 */
#include "engine/CentreThickness.h"

#include <cmath>

bool GetCentreThickness(double F, double& tc, double& da1)
{
    if (F >= 0) {
        struct Band { double upTo, tc, da1; };
        // Two cells break the pattern on purpose: 8.51-9.01 is thinner than its
        // neighbours and 10.51-11.01 keeps the wider optic.
        static const Band plus[] = {
            {1.01, 0.22, 7.5},  {1.51, 0.23, 7.5},  {2.01, 0.24, 7.5},  {2.51, 0.25, 7.5},
            {3.01, 0.26, 7.5},  {3.51, 0.26, 7.3},  {4.01, 0.27, 7.3},  {4.51, 0.28, 7.3},
            {5.01, 0.28, 7.3},  {5.51, 0.29, 7.0},  {6.01, 0.30, 7.0},  {6.51, 0.31, 7.0},
            {7.01, 0.31, 7.0},  {7.51, 0.31, 6.8},  {8.01, 0.32, 6.8},  {8.51, 0.32, 6.8},
            {9.01, 0.31, 6.5},  {9.51, 0.32, 6.2},  {10.01, 0.33, 6.2}, {10.51, 0.33, 6.1},
            {11.01, 0.33, 6.2}, {11.51, 0.33, 6.1}, {12.01, 0.34, 6.0}, {12.51, 0.36, 6.0},
            {13.01, 0.36, 6.0}, {13.51, 0.36, 6.0}, {14.01, 0.36, 6.0}, {14.51, 0.37, 6.0},
            {15.01, 0.37, 6.0}, {15.51, 0.37, 6.0}, {16.01, 0.37, 6.0}, {16.51, 0.38, 5.8},
        };
        // Rows are scanned in order and the first upTo ≥ F wins. For example, 3.2 falls in the
        // 3.51 row, giving 0.26 and 7.3. Powers above 16.51 fall through to 0.45 and 5.8.
        for (const Band& b : plus) {
            if (F <= b.upTo) {
                tc = b.tc;
                da1 = b.da1;
                return true;
            }
        }
        tc = 0.45;
        da1 = 5.8;
        return true;
    }

    // trunc rounds toward zero. For example, -2.75 → -2 gives 0.19, -3.4 → -3 gives 0.18, and -4.1
    // gives 0.17.
    const double whole = std::trunc(F);
    if (F > -1 || whole >= -2)
        tc = 0.19;
    else if (whole == -3)
        tc = 0.18;
    else
        tc = 0.17;

    // The diameter uses F itself, not whole. For example, -4.00 keeps 8.0 while -4.01 gets 7.5.
    if (F >= -4)
        da1 = 8.0;
    else if (F >= -7)
        da1 = 7.5;
    else if (F >= -9)
        da1 = 6.8;
    else
        da1 = 6.3;
    return true;
}
