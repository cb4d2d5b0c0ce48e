#pragma once

#include "fitting/FrontToricAlertWindow.h"

// The alert of the CC design.
class frmFrontToricAlertCC : public FrontToricAlertWindow
{
    Q_OBJECT
public:
    explicit frmFrontToricAlertCC(QWidget* parent = nullptr);
};
