#pragma once

// The rules of the map-scale dialog, apart from its window: the values it shows, the
// partner a spun field sets, OK and Restore. Radii mm, powers D.
struct MapScaleValues
{
    double MinD = 0, MaxD = 0, Minmm = 0, Maxmm = 0;
};

// What the fields take: the radii of real corneas and the powers that are their
// counterparts (337.5 / 25 mm = 13.5 D, 337.5 / 3.75 mm = 90 D).
constexpr double MapScaleMinmm = 3.75;
constexpr double MapScaleMaxmm = 25;
constexpr double MapScaleMinD = 13.5;
constexpr double MapScaleMaxD = 90;

// The band-centre values of the stored scale.
MapScaleValues LoadMapScaleValues();

// The partner field's value when a field is spun to `value`: 337.5 / value. False for 0
// (no such radius or power): the partner keeps its value.
bool SpinPartnerValue(double value, double& partner);

// OK: when a lower value is not below its upper value (in mm or D), shows the message
// and returns false with nothing stored; otherwise stores the scale and returns true.
bool AcceptMapScale(const MapScaleValues& values);

// Restore: the default scale is stored at once; returns its values.
MapScaleValues RestoreMapScale();
