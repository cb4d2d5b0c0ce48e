/*
 * Start resets both answers and sets Required; a later Finish makes Accepted true only for option
 * 0.
 */
#include "common/FrontToric.h"

#include <cmath>

FrontToricRecord FrontToric;

void StartFrontToricAlert(double cyl)
{
    FrontToric.Required = std::fabs(cyl) > 1.999;
    FrontToric.Accepted = false;
    FrontToric.Reserved = false;
}

void FinishFrontToricAlert(int option)
{
    FrontToric.Accepted = option == 0;
}
