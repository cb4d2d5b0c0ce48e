#pragma once

// The laboratory's centre thickness tc (mm) and front optic zone diameter da1 (mm) by back
// vertex power F (D), shared by the spherical-optic designs. Plus powers run in 0.5 D bands
// closed at the top (0 to 1.01, then up to 1.51, ...); minus powers take tc by the whole
// part of F and da1 by bands of their own. Always true.
bool GetCentreThickness(double F, double& tc, double& da1);
