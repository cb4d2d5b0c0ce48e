#pragma once

#include "common/LensRecord.h"

class OrderCanvas;

// The design-specific part of an eye's block on the order page, below its common rows:
// origin Y0 = 97 mm for the right eye, 214 mm for the left. Each block sets Arial 10
// regular and leaves it so. Zones beyond the lens's zone count (or beyond 10) are never read.

void PrintMultiCurveBlock(OrderCanvas& c, const LensRecord& lens, bool right);      // 70 203 205 220 406 407
void PrintToricPowerBlock(OrderCanvas& c, const LensRecord& lens, bool right);      // 73
void PrintCustomToricBlock(OrderCanvas& c, const LensRecord& lens, bool right);     // 72
void PrintOrthoBlock(OrderCanvas& c, const LensRecord& lens, bool right);           // 206 221 409
void PrintOrthoFittingBlock(OrderCanvas& c, const LensRecord& lens, bool right);    // 302
void PrintSoftLensBlock(OrderCanvas& c, const LensRecord& lens, bool right);        // 212 213 230 231
void PrintVeloraBlock(OrderCanvas& c, const LensRecord& lens, bool right);          // 400 403
void PrintVeloraUltraBlock(OrderCanvas& c, const LensRecord& lens, bool right);     // 401 404
void PrintVeloraVarifocalBlock(OrderCanvas& c, const LensRecord& lens, bool right); // 410 411
void PrintNimbraBlock(OrderCanvas& c, const LensRecord& lens, bool right);          // 402

// The block of the lens's design code; nothing for a code without one.
void PrintDesignBlock(OrderCanvas& c, const LensRecord& lens, bool right);

// The four soft design codes, whose eye block has five common rows.
bool IsSoftOrderCode(LensDesignCode code);

// The box of one row: a rectangle from x to x + width whose top edge lies at
// y - 0.15 height and bottom at y + 0.85 height, drawn as four black lines (top left to
// right, right down, bottom right to left, left down). Changes no font or colour.
void DrawRowBox(OrderCanvas& c, double x, double y, double width, double height);
