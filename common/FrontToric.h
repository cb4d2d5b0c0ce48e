#pragma once

#include <type_traits>

// What the front-surface toric alerts found and what the user answered.
struct FrontToricRecord
{
    bool Required = false;  // the eye's ocular cylinder is larger than 1.999 D
    bool Accepted = false;  // the user left the alert on its first option
    bool Reserved = false;  // cleared by each alert, set nowhere
};

static_assert(std::is_trivially_copyable_v<FrontToricRecord>);

extern FrontToricRecord FrontToric;

// An alert opens on an eye whose ocular cylinder is cyl (D, either sign).
void StartFrontToricAlert(double cyl);

// The alert closes with option 0 ("Yes ...") or 1 ("No ...") chosen.
void FinishFrontToricAlert(int option);
