/*
 * Holds the numbers behind map colours and picture geometry. The stored colour scale is wider than
 * the range the user sets, by 1/30 of the band-centre span on each side, so that its first and
 * last band centres land on the user's values. MapContourLevels splits the stored scale into 16
 * equal bands, and BandOfValue and the legend labels read those bands. SetPictureScaleFor fills
 * PictureScale, which PictureScaleUsable then checks before any pixel conversion.
 */
#include "topography/MapScale.h"

#include "common/NumberFormat.h"

#include <algorithm>
#include <cmath>

MapType CurrentMapType = MapType::Axial;

void ResetMapScale()
{
    // The power limits are 337.5 / radius, so the lowest power pairs with the largest radius.
    MapScale = MapScaleRecord{6.6623, 9.46766, 337.5 / 9.46766, 337.5 / 6.6623};
}

void GetMapScaleLimits(double& minD, double& maxD, double& minmm, double& maxmm)
{
    const double rangeD = MapScale.MaxPower - MapScale.MinPower;
    const double rangemm = MapScale.MaxRadius - MapScale.MinRadius;
    // Each band is range / 16 wide, so range / 32 is half a band: the centre of band 0 or band 15.
    minD = MapScale.MinPower + rangeD / 32;
    maxD = MapScale.MaxPower - rangeD / 32;
    minmm = MapScale.MinRadius + rangemm / 32;
    maxmm = MapScale.MaxRadius - rangemm / 32;
}

void SetMapScaleLimits(double minD, double maxD, double minmm, double maxmm)
{
    const double eD = maxD - minD;
    const double emm = maxmm - minmm;
    // Inverse of GetMapScaleLimits: band centres 40 and 48 D give E = 8 and a stored scale of
    // 39.733 to 48.267 D, whose range 8.533 / 32 gives back 0.267.
    MapScale.MinPower = minD - eD / 30;
    MapScale.MaxPower = maxD + eD / 30;
    MapScale.MinRadius = minmm - emm / 30;
    MapScale.MaxRadius = maxmm + emm / 30;
}

ContourLevels MapContourLevels(double min, double max)
{
    ContourLevels levels{};
    for (int i = 0; i <= 16; ++i)
        levels[static_cast<std::size_t>(i)] = min + (max - min) * i / 16;
    return levels;
}

int BandOfValue(double value, const ContourLevels& levels)
{
    // Level 0 and level 16 are never compared, so out-of-scale values fall into the end bands; a
    // NaN fails the first comparison and gives band 0.
    int i = 1;
    while (i < 16 && levels[static_cast<std::size_t>(i)] <= value)
        ++i;
    return i - 1;
}

std::string LeadingCharacters(double value, std::size_t length)
{
    std::string text = GeneralNumber(value);
    // rfind with position 0 tests only the prefix: "0.25" becomes ".25" and "-0.25" becomes
    // "-.25".
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    if (text.empty() || text[0] != '-')
        text.insert(text.begin(), ' ');
    return text.substr(0, length);
}

std::string LegendLabel(double min, double max, int band)
{
    return LeadingCharacters(min + (band + 0.5) * (max - min) / 16 + 0.003, 5);
}

std::string HeightLegendLabel(double min, double max, int band)
{
    const double middle = min + (band + 0.5) * (max - min) / 16;
    // lround rounds halves away from zero, so a middle of -2.5 gives -3.
    const long whole = std::lround(middle);
    return (whole < 0 ? "" : " ") + std::to_string(whole);
}

double SetPictureScaleFor(double width, double height)
{
    // The max keeps a negative size at 0 pixels per mm.
    const double side = std::max(0.0, RoundHalfEven(std::min(width, height)));
    PictureScale.PixelsPerMm = side / 12;
    PictureScale.CentreX = width / 2;
    PictureScale.CentreY = height / 2;
    return height / 75;
}

bool PictureScaleUsable()
{
    // isfinite also rejects NaN and infinite scales.
    return PictureScale.PixelsPerMm > 0 && std::isfinite(PictureScale.PixelsPerMm);
}
