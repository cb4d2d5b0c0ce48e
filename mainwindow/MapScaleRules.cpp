/*
 * Reads, checks and stores the map-scale limits. OK stores only when both lower bounds are below
 * their upper bounds, and Restore resets the stored scale before reading it back.
 */
#include "mainwindow/MapScaleRules.h"

#include "common/UiServices.h"
#include "topography/MapScale.h"

MapScaleValues LoadMapScaleValues()
{
    MapScaleValues v;
    GetMapScaleLimits(v.MinD, v.MaxD, v.Minmm, v.Maxmm);
    return v;
}

bool SpinPartnerValue(double value, double& partner)
{
    if (value == 0)
        return false;
    // Radius and power are partners through 337.5: a 7.5 mm radius gives 45 D, and 45 D gives back
    // 7.5 mm.
    partner = 337.5 / value;
    return true;
}

bool AcceptMapScale(const MapScaleValues& v)
{
    if (v.Minmm >= v.Maxmm || v.MinD >= v.MaxD) {
        Ui().MsgBox("The upper value must be greater than the lower value. Please adjust the values.", ProgramTitle,
                    MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    SetMapScaleLimits(v.MinD, v.MaxD, v.Minmm, v.Maxmm);
    return true;
}

MapScaleValues RestoreMapScale()
{
    ResetMapScale();
    return LoadMapScaleValues();
}
