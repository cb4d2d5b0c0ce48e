#pragma once

// The rules of the map-scale dialog, apart from its window: the values it shows, the
// partner a spun field sets, OK and Restore. Radii mm, powers D.
struct MapScaleValues
{
    double MinD = 0, MaxD = 0, Minmm = 0, Maxmm = 0;
};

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
